// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "game/score_board.h"

namespace bench {

// A high-score table that keeps nothing: every row is empty, so every finished game with a
// positive score enters, at row 1, and nothing is written to disk.
class MemoryScoreBoard final : public game::ScoreBoard {
  public:
    std::string cell(int, int) const override { return {}; }
    int insert(int, const std::string&, int, int) override { return 1; }
};

}  // namespace bench
