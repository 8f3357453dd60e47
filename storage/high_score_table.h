// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace scores {

class IniDocument;
class SettingsFile;

// The ten best games as the grid shows them: 6 columns by 11 rows of text. Row 0 holds the
// headers, column 0 the rank labels "[1]".."[10]"; rows 1..10 are the entries, best first.
// Columns: 1 score, 2 mean length ("Len"), 3 level, 4 name, 5 date. Row r is kept in the
// settings file under key r - 1 of the sections "score" (encoded), "opbrengst", "level",
// "namen" and "datum". Each row also keeps, out of the grid, the class challenge code its game
// was played with, under key r - 1 of section "challenge"; a list that never held a code
// writes no such section.
//
// A cell shows what is stored, even when that is not a number where a number belongs (a score
// that cannot be decoded shows its stored text); such a cell counts as 0 wherever the table
// reads it as a number, and it is written back unchanged.
class HighScoreTable {
  public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 11;

    // today gives today's date in the user's short date format.
    HighScoreTable(SettingsFile& settings, std::function<std::string()> today);

    // Fills the grid from the settings file, writing the defaults first when the file does not
    // exist. Throws SettingsWriteError when that write is refused; the grid then shows the
    // defaults all the same, and the next save writes them with the rest of the table.
    void load();

    // column 0..5, row 0..10; throws std::out_of_range otherwise.
    const std::string& cell(int column, int row) const;
    // The cell read as a decimal integer, 0 when it is not one.
    int numberAt(int column, int row) const;

    // The reads the game session makes at the start of a game. A cell that is not a number
    // counts as 0.
    int lowestScore() const;              // column 1, row 10
    int largestLength() const;            // the largest number in column 2
    int bestScore() const;                // column 1, row 1
    const std::string& bestName() const;  // column 4, row 1

    // Enters a finished game: finds its row, shifts the rows below, fills the row with today's
    // date and saves the whole table. Returns the row filled (1..10), which the dialog selects
    // from column 0 through column 4. Throws SettingsWriteError when the save is refused; the
    // grid then already shows the new entry. A score outside 0..kLargestStoredScore, which the
    // file could not give back, is entered as the nearest score inside that range.
    int insert(int score, const std::string& name, int length, int level,
               const std::string& challengeCode = {});

    // The class challenge code of row 1..10's game; empty for a game without one.
    const std::string& challengeCode(int row) const;

  private:
    void fill(const IniDocument& file);
    void writeRankLabels();
    void save();

    SettingsFile& settings_;
    std::function<std::string()> today_;
    std::string cells_[kColumns][kRows];
    std::string codes_[kRows];
};

}  // namespace scores
