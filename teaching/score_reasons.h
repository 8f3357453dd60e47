// SPDX-License-Identifier: GPL-3.0-or-later
// How a game's score was made, in the player's language.
#pragma once

#include <QString>
#include <functional>

#include "game/hybrid_scoring.h"

namespace shell {

// The breakdown as lines of text: the hybrids' yield, then the penalty that made the score 0
// or each rule that changed it (the lines the game showed for them, with their points), or
// that none applied, and the score. `line` gives a language line by its number.
QString scoreReasonsText(const game::ScoreBreakdown& breakdown,
                         const std::function<QString(int line)>& line);

}  // namespace shell
