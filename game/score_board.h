// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace game {

// The high-score table as the game session sees it: rows 1..10 best first; column 1 the score,
// 2 the mean length, 3 the level, 4 the player's name, 5 the date.
class ScoreBoard {
  public:
    virtual ~ScoreBoard() = default;

    // The text of a cell; empty for a cell the table does not hold.
    virtual std::string cell(int column, int row) const = 0;

    // The score of row 10: what a game must beat to enter. A cell that is not a number counts
    // as 0.
    virtual int lowestScore() const;
    // The largest length in column 2, at least 0. Cells that are not numbers count as 0.
    virtual int largestLength() const;

    // Enters a finished game, saves the table and returns the row it went into (1..10). Throws
    // an exception whose what() tells the player why when the table cannot be saved.
    virtual int insert(int score, const std::string& name, int length, int level) = 0;
};

// A cell's text as an integer: optional blanks, an optional sign and decimal digits, optional
// blanks, within the 32-bit range; anything else counts as 0.
int cellNumber(std::string_view text);

}  // namespace game
