/*
 * Lets the session use a scores::HighScoreTable as its ScoreBoard. Every call, including
 * lowestScore and largestLength, goes straight to the table, so the base class's versions that
 * read cells are not used.
 */
#pragma once

#include <string>

#include "game/score_board.h"
#include "scores/high_score_table.h"

namespace game {

// The high-score table as the session's score board.
class HighScoreBoardAdapter final : public ScoreBoard {
  public:
    explicit HighScoreBoardAdapter(scores::HighScoreTable& table) : table_(table) {}

    std::string cell(int column, int row) const override { return table_.cell(column, row); }
    int lowestScore() const override { return table_.lowestScore(); }
    int largestLength() const override { return table_.largestLength(); }
    int insert(int score, const std::string& name, int length, int level) override {
        return table_.insert(score, name, length, level);
    }

  private:
    // Held by reference, so the table must outlive the adapter, and inserts made through the
    // adapter change that table.
    scores::HighScoreTable& table_;
};

}  // namespace game
