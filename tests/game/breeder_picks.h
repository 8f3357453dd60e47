// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "game/game_session.h"

namespace game_testing {

// The breeder's rule: the slots of the tallest plants that flower (a green plant has no colour),
// at most count of them, tallest first, the earlier slot first among equals.
std::vector<int> tallestInFlower(const game::GameSession& session, std::size_t count);

}  // namespace game_testing
