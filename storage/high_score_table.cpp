// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/high_score_table.h"

#include <algorithm>
#include <stdexcept>

#include "storage/decimal_text.h"
#include "storage/ini_document.h"
#include "storage/score_code.h"
#include "storage/settings_file.h"

namespace scores {
namespace {

// Grid column indices; column 0 holds the rank labels.
constexpr int kScore = 1;
constexpr int kLength = 2;
constexpr int kLevel = 3;
constexpr int kName = 4;
constexpr int kDate = 5;
// Ten entries, in rows 1..10, stored under keys 0..9.
constexpr int kEntries = HighScoreTable::kRows - 1;

// Section names in the settings file, one per stored column plus the out-of-grid challenge code.
constexpr const char* kScoreSection = "score";
constexpr const char* kLengthSection = "opbrengst";
constexpr const char* kLevelSection = "level";
constexpr const char* kNameSection = "namen";
constexpr const char* kDateSection = "datum";
constexpr const char* kCodeSection = "challenge";

// Stored when a file lacks the key: the encoded form of 10.
constexpr const char* kMissingScore = "1073741803";
// Values shown for keys the file lacks.
constexpr const char* kDefaultLevel = "1";
constexpr const char* kDefaultName = "nobody";
constexpr const char* kDefaultDate = "1-1-2005";
// Score of each entry in a newly written file.
constexpr int kNewFileScore = 100;

// Default mean length by key: key 0 gives "100" and key 9 gives "91", so the default rows descend.
std::string defaultLength(int n) {
    return std::to_string(100 - n);
}

}  // namespace

HighScoreTable::HighScoreTable(SettingsFile& settings, std::function<std::string()> today)
    : settings_(settings), today_(std::move(today)) {}

void HighScoreTable::load() {
    // Headers are not stored in the file, so every load writes them again.
    cells_[kScore][0] = "Score";
    cells_[kLength][0] = "Len";
    cells_[kLevel][0] = "Level";
    cells_[kName][0] = "Name";
    cells_[kDate][0] = "Date";

    if (!settings_.exists()) {
        // The file of a first start, key by key in the order it is written.
        const std::string date = today_();
        // The default score goes into the file in encoded form, like every stored score.
        const std::string score = *encodeScore(std::to_string(kNewFileScore));
        // Takes a writer so that the same keys, in the same order, can go either into the file or
        // into an in-memory document.
        const auto writeDefaults = [&](auto&& write) {
            for (int n = 0; n < kEntries; ++n) {
                const std::string key = std::to_string(n);
                write(kLengthSection, key, defaultLength(n));
                write(kNameSection, key, kDefaultName);
                write(kLevelSection, key, kDefaultLevel);
                write(kScoreSection, key, score);
                write(kDateSection, key, date);
            }
        };
        try {
            settings_.update([&](SettingsFile::Batch& batch) {
                writeDefaults(
                    [&](const char* section, const std::string& key, const std::string& value) {
                        batch.writeText(section, key, value);
                    });
            });
        } catch (const SettingsWriteError&) {
            // The grid shows the first start's list all the same, and the next save stores it.
            IniDocument defaults;
            writeDefaults([&](const char* section, const std::string& key,
                              const std::string& value) { defaults.set(section, key, value); });
            fill(defaults);
            throw;
        }
    }
    // After a successful first write, the grid is read back from the file just written.
    fill(settings_.read());
}

void HighScoreTable::fill(const IniDocument& file) {
    writeRankLabels();
    for (int n = 0; n < kEntries; ++n) {
        const int row = n + 1;
        const std::string key = std::to_string(n);
        // A missing key stores as the encoded 10; text that does not decode is shown as the stored
        // text itself.
        const std::string stored = file.value(kScoreSection, key).value_or(kMissingScore);
        cells_[kScore][row] = decodeScore(stored).value_or(stored);
        cells_[kLength][row] = file.value(kLengthSection, key).value_or(defaultLength(n));
        cells_[kLevel][row] = file.value(kLevelSection, key).value_or(kDefaultLevel);
        cells_[kName][row] = file.value(kNameSection, key).value_or(kDefaultName);
        cells_[kDate][row] = file.value(kDateSection, key).value_or(kDefaultDate);
        // A row without a stored code keeps an empty code.
        codes_[row] = file.value(kCodeSection, key).value_or("");
    }
}

const std::string& HighScoreTable::cell(int column, int row) const {
    // Row 0 and column 0 are valid here, unlike challengeCode, which takes entry rows only.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) {
        throw std::out_of_range("high-score cell (" + std::to_string(column) + ", " +
                                std::to_string(row) + ")");
    }
    return cells_[column][row];
}

int HighScoreTable::numberAt(int column, int row) const {
    // A cell that is not a decimal int32, or is out of range, reads as 0.
    return parseInt32(cell(column, row)).value_or(0);
}

int HighScoreTable::lowestScore() const {
    return numberAt(kScore, kEntries);
}

int HighScoreTable::largestLength() const {
    // Starts from row 1 and compares rows 2..10, so an all-unreadable column gives 0.
    int largest = numberAt(kLength, 1);
    for (int row = 2; row <= kEntries; ++row) {
        largest = std::max(largest, numberAt(kLength, row));
    }
    return largest;
}

int HighScoreTable::bestScore() const {
    return numberAt(kScore, 1);
}

const std::string& HighScoreTable::bestName() const {
    return cell(kName, 1);
}

const std::string& HighScoreTable::challengeCode(int row) const {
    if (row < 1 || row > kEntries) {
        throw std::out_of_range("high-score row " + std::to_string(row));
    }
    return codes_[row];
}

int HighScoreTable::insert(int score, const std::string& name, int length, int level,
                           const std::string& challengeCode) {
    // Clamping keeps the score within what the file can store and give back.
    score = std::clamp(score, 0, kLargestStoredScore);

    // The first row whose score is less than or equal to the new one is taken, so a tie goes above
    // the older entry: with rows 300, 200, 200, a new 200 lands in row 2. If no row qualifies, row
    // 10 is overwritten.
    int row = kEntries;
    for (int r = 1; r <= kEntries; ++r) {
        if (numberAt(kScore, r) <= score) {
            row = r;
            break;
        }
    }
    // Copies from the bottom up, so each row takes its upper neighbour before that one is
    // overwritten; the old row 10 drops out. Rank labels move too, and save rewrites them.
    for (int k = kEntries; k > row; --k) {
        for (int column = 0; column < kColumns; ++column) {
            cells_[column][k] = cells_[column][k - 1];
        }
        codes_[k] = codes_[k - 1];
    }
    codes_[row] = challengeCode;
    // The grid holds the plain decimal; save encodes it on the way to the file.
    cells_[kScore][row] = std::to_string(score);
    cells_[kLength][row] = std::to_string(length);
    cells_[kLevel][row] = std::to_string(level);
    cells_[kName][row] = name;
    cells_[kDate][row] = today_();

    // If save throws, the grid already holds the new row.
    save();
    return row;
}

void HighScoreTable::writeRankLabels() {
    for (int row = 1; row <= kEntries; ++row) {
        cells_[0][row] = '[' + std::to_string(row) + ']';
    }
}

void HighScoreTable::save() {
    writeRankLabels();
    // The file is read first only to learn which rows already store a challenge code.
    const IniDocument stored = settings_.read();
    settings_.update([&](SettingsFile::Batch& batch) {
        for (int n = 0; n < kEntries; ++n) {
            const int row = n + 1;
            const std::string key = std::to_string(n);
            // A score cell that is not a number shows what the file held: it goes back as is.
            const std::string& score = cells_[kScore][row];
            batch.writeText(kNameSection, key, cells_[kName][row]);
            // A score cell that is not a decodable number fails to encode and is written back as
            // its text.
            batch.writeText(kScoreSection, key, encodeScore(score).value_or(score));
            batch.writeText(kLevelSection, key, cells_[kLevel][row]);
            batch.writeText(kLengthSection, key, cells_[kLength][row]);
            batch.writeText(kDateSection, key, cells_[kDate][row]);
            // A row's code is written when it has one, or to clear one the file holds.
            if (!codes_[row].empty() || stored.value(kCodeSection, key)) {
                batch.writeText(kCodeSection, key, codes_[row]);
            }
        }
    });
}

}  // namespace scores
