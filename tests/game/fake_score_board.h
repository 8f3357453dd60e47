// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/score_board.h"

namespace game_testing {

// A high-score table in memory: row r scores 1000 × (11 − r), lengths 101 − r, names
// "nobody". Insertions are remembered, not made; refuseWith makes insert throw.
class FakeScoreBoard final : public game::ScoreBoard {
  public:
    struct Insertion {
        int score;
        std::string name;
        int length;
        int level;
        friend bool operator==(const Insertion&, const Insertion&) = default;
    };

    FakeScoreBoard() {
        for (int row = 1; row <= 10; ++row) {
            set(1, row, std::to_string(1000 * (11 - row)));
            set(2, row, std::to_string(101 - row));
            set(3, row, "1");
            set(4, row, "nobody");
            set(5, row, "1-1-2005");
        }
    }

    void set(int column, int row, const std::string& text) { cells_[column][row] = text; }
    void setAll(int column, const std::string& text) {
        for (int row = 1; row <= 10; ++row) {
            set(column, row, text);
        }
    }

    std::string cell(int column, int row) const override {
        if (column < 0 || column > 5 || row < 0 || row > 10) {
            return {};
        }
        return cells_[column][row];
    }

    // A table that reports a length of its own rather than reading its cells.
    int largestLength() const override {
        return reportedLargestLength ? *reportedLargestLength : ScoreBoard::largestLength();
    }

    int insert(int score, const std::string& name, int length, int level) override {
        insertions.push_back({score, name, length, level});
        if (refuseWith) {
            throw std::runtime_error(*refuseWith);
        }
        return rowForInsert;
    }

    std::vector<Insertion> insertions;
    int rowForInsert = 4;
    std::optional<std::string> refuseWith;
    std::optional<int> reportedLargestLength;

  private:
    std::string cells_[6][11];
};

}  // namespace game_testing
