#pragma once

#include <functional>
#include <string>

namespace scores {

class SettingsFile;

// The ten best games as the grid shows them: 6 columns by 11 rows of text. Row 0 holds the
// headers, column 0 the rank labels "[1]".."[10]"; rows 1..10 are the entries, best first.
// Columns: 1 score, 2 mean length ("Len"), 3 level, 4 name, 5 date.
class HighScoreTable {
  public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 11;

    // today gives today's date in the user's short date format.
    HighScoreTable(SettingsFile& settings, std::function<std::string()> today);

    // Fills the grid from the settings file, writing the defaults first when the file does not
    // exist. Throws SettingsWriteError when that write is refused.
    void load();

    const std::string& cell(int column, int row) const;

    // The reads the game session makes at the start of a game. A cell that is not a number
    // counts as 0.
    int lowestScore() const;    // column 1, row 10
    int largestLength() const;  // the largest number in column 2

    // Enters a finished game: finds its row, shifts the rows below, fills the row with today's
    // date and saves the whole table. Returns the row filled (1..10). Throws SettingsWriteError
    // when the save is refused; the grid then already shows the new entry.
    int insert(int score, const std::string& name, int length, int level);

  private:
    SettingsFile& settings_;
    std::function<std::string()> today_;
    std::string cells_[kColumns][kRows];
};

}  // namespace scores
