// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "game/game_session.h"

namespace game_testing {

// A generation's field as one line of text for golden games: "name:length colour" per slot, a
// "*" after a plant with a defect, e.g. "A:151r B:155r* ...".
std::string describeField(const game::GameSession& session, int generation);

}  // namespace game_testing
