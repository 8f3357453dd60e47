// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "storage/high_score_table.h"
#include "storage/score_code.h"
#include "storage/settings_file.h"

namespace {

using scores::HighScoreTable;
using scores::SettingsFile;
using scores::SettingsWriteError;
using scores_testing::readBytes;
using scores_testing::ScratchFolder;
using scores_testing::writeBytes;

// The date every table in these tests gets as today. New rows and first-start defaults can then be
// compared with a fixed string.
constexpr const char* kToday = "12-12-2026";

// Handed to each HighScoreTable as its source of today's date.
std::string today() {
    return kToday;
}

// The five shown fields of one row as text, in the order of columns 1 to 5.
struct Entry {
    std::string score, length, level, name, date;
};
using Entries = std::array<Entry, 10>;

// Row 0 of the table holds the headers, so rows 1 to 10 are read and stored at index r - 1.
Entries rowsOf(const HighScoreTable& table) {
    Entries rows;
    for (int r = 1; r <= 10; ++r) {
        rows[r - 1] = {table.cell(1, r), table.cell(2, r), table.cell(3, r), table.cell(4, r),
                       table.cell(5, r)};
    }
    return rows;
}

// Each field is checked with its own message naming the case and row. Column 0 must show the row
// number in brackets, e.g. "[3]" for row 3.
void expectRows(const HighScoreTable& table, const Entries& expected, const std::string& what) {
    const Entries actual = rowsOf(table);
    for (int r = 1; r <= 10; ++r) {
        const Entry& a = actual[r - 1];
        const Entry& e = expected[r - 1];
        EXPECT_EQ(a.score, e.score) << what << ", row " << r;
        EXPECT_EQ(a.length, e.length) << what << ", row " << r;
        EXPECT_EQ(a.level, e.level) << what << ", row " << r;
        EXPECT_EQ(a.name, e.name) << what << ", row " << r;
        EXPECT_EQ(a.date, e.date) << what << ", row " << r;
        EXPECT_EQ(table.cell(0, r), "[" + std::to_string(r) + "]") << what;
    }
}

// The file that a list of entries is saved as, in the order a save writes its keys.
std::string savedFile(const Entries& rows) {
    // Entry n goes under key n, counting from 0, in every section. The sections run namen, score,
    // level, opbrengst, datum, with an empty line between them. Length goes to opbrengst, and only
    // the score is stored through encodeScore.
    std::string sections[5];
    for (int n = 0; n < 10; ++n) {
        const Entry& e = rows[n];
        const std::string key = std::to_string(n) + "=";
        sections[0] += key + e.name + "\n";
        sections[1] += key + *scores::encodeScore(e.score) + "\n";
        sections[2] += key + e.level + "\n";
        sections[3] += key + e.length + "\n";
        sections[4] += key + e.date + "\n";
    }
    return "[namen]\n" + sections[0] + "\n[score]\n" + sections[1] + "\n[level]\n" + sections[2] +
           "\n[opbrengst]\n" + sections[3] + "\n[datum]\n" + sections[4];
}

// Ten entries, scores 1000, 900, ..., 100, each field telling its row apart.
Entries rankedEntries() {
    Entries rows;
    for (int n = 0; n < 10; ++n) {
        // For n = 2 this gives score "800", length "152", level "3", name "player 3" and date
        // "1-3-2020".
        rows[n] = {std::to_string(1000 - 100 * n), std::to_string(150 + n),
                   std::to_string(1 + n % 3), "player " + std::to_string(n + 1),
                   "1-" + std::to_string(n + 1) + "-2020"};
    }
    return rows;
}

// With no file present, load writes a default one. Its sections come in a different order from a
// later save.
TEST(HighScoreTable, FirstStartWritesTheDefaultFileAndShowsIt) {
    ScratchFolder folder;
    SettingsFile settings(folder.file("brixel.ini"));
    HighScoreTable table(settings, today);
    table.load();

    std::string expected;
    const char* sections[] = {"opbrengst", "namen", "level", "score", "datum"};
    for (const char* section : sections) {
        expected += std::string(expected.empty() ? "" : "\n") + "[" + section + "]\n";
        for (int n = 0; n < 10; ++n) {
            // Every stored score is "1073741623", which is shown as 100 in every row. Lengths run
            // from 100 down to 91.
            const std::string value = std::string(section) == "opbrengst" ? std::to_string(100 - n)
                                      : std::string(section) == "namen"   ? "nobody"
                                      : std::string(section) == "level"   ? "1"
                                      : std::string(section) == "score"   ? "1073741623"
                                                                          : kToday;
            expected += std::to_string(n) + "=" + value + "\n";
        }
    }
    EXPECT_EQ(readBytes(settings.path()), expected);

    // Cell (0, 0) is empty and row 0 holds the column titles.
    EXPECT_EQ(table.cell(0, 0), "");
    EXPECT_EQ(table.cell(1, 0), "Score");
    EXPECT_EQ(table.cell(2, 0), "Len");
    EXPECT_EQ(table.cell(3, 0), "Level");
    EXPECT_EQ(table.cell(4, 0), "Name");
    EXPECT_EQ(table.cell(5, 0), "Date");
    Entries shown;
    for (int n = 0; n < 10; ++n) {
        shown[n] = {"100", std::to_string(100 - n), "1", "nobody", kToday};
    }
    expectRows(table, shown, "first start");
    // All ten scores are 100, so the lowest and the best are both 100. The largest length is row
    // 1's 100.
    EXPECT_EQ(table.lowestScore(), 100);
    EXPECT_EQ(table.bestScore(), 100);
    EXPECT_EQ(table.bestName(), "nobody");
    EXPECT_EQ(table.largestLength(), 100);
}

// Here the file exists but lacks keys. Missing values read as defaults that differ from a first
// start: score 10 and date "1-1-2005". Present names are used as stored.
TEST(HighScoreTable, MissingKeysReadAsDefaultsAndAreNotWritten) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    const std::string file = "[namen]\n0=Ann\n3=Bob\n\n[sound]\ntype=1\n";
    writeBytes(path, file);
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();

    Entries shown;
    for (int n = 0; n < 10; ++n) {
        // The missing score reads as the stored default "1073741803", which stands for 10.
        shown[n] = {"10", std::to_string(100 - n), "1", "nobody", "1-1-2005"};
    }
    shown[0].name = "Ann";
    shown[3].name = "Bob";
    expectRows(table, shown, "file without scores");
    EXPECT_EQ(*scores::decodeScore("1073741803"), "10");
    // The file is left byte for byte as it was, because loading an existing file writes nothing.
    EXPECT_EQ(readBytes(path), file);

    // An empty file exists too: nothing is written, every cell is a default.
    writeBytes(path, "");
    table.load();
    EXPECT_EQ(table.cell(4, 1), "nobody");
    EXPECT_EQ(readBytes(path), "");
}

// The hand-edited copy has a comment line, CR LF endings, section names in mixed letter case, keys
// in descending order, and spaces around "=". It must give the same rows as the file a save
// writes.
TEST(HighScoreTable, ReadsSectionsAndKeysInAnyOrderAndLetterCase) {
    ScratchFolder folder;
    const Entries entries = rankedEntries();
    SettingsFile canonical(folder.file("canonical.ini"));
    writeBytes(canonical.path(), savedFile(entries));

    std::string shuffled = "; reordered by hand\r\n";
    const char* sections[] = {"DATUM", "Level", "Score", "NAMEN", "Opbrengst"};
    for (const char* section : sections) {
        shuffled += std::string("[") + section + "]\r\n";
        for (int n = 9; n >= 0; --n) {
            const Entry& e = entries[n];
            // The section name in lower case decides which field that section holds.
            const std::string lower = [&] {
                std::string s = section;
                for (char& c : s) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                return s;
            }();
            const std::string value = lower == "datum"   ? e.date
                                      : lower == "level" ? e.level
                                      : lower == "score" ? *scores::encodeScore(e.score)
                                      : lower == "namen" ? e.name
                                                         : e.length;
            shuffled += " " + std::to_string(n) + " = " + value + "\r\n";
        }
    }
    SettingsFile reordered(folder.file("reordered.ini"));
    writeBytes(reordered.path(), shuffled);

    HighScoreTable a(canonical, today);
    HighScoreTable b(reordered, today);
    a.load();
    b.load();
    expectRows(a, entries, "canonical");
    expectRows(b, entries, "reordered");
}

// A score equal to a row's goes below it, and insert returns the row it took. For 800, rows 1 to 3
// hold 1000, 900 and 800, so it takes row 4? No: it takes row 3, pushing the old 800 down. A score
// below every row still takes row 10, replacing the old last entry.
TEST(HighScoreTable, InsertsAtTheFirstRowNotAboveIt) {
    struct Case {
        const char* what;
        int score;
        int row;
    };
    const Case cases[] = {
        {"equal to row 3, below row 2", 800, 3},
        {"a new best", 5000, 1},
        {"equal to the best", 1000, 1},
        {"between rows 4 and 5", 650, 5},
        {"equal to row 10", 100, 10},
        {"below every row", 50, 10},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        SettingsFile settings(folder.file("brixel.ini"));
        const Entries before = rankedEntries();
        writeBytes(settings.path(), savedFile(before));
        HighScoreTable table(settings, today);
        table.load();

        EXPECT_EQ(table.insert(c.score, "New One", 123, 2), c.row) << c.what;

        // Rows above the new one stay. The new entry fills c.row, and each later row holds the one
        // before it, so the old row 10 drops out.
        Entries after;
        for (int r = 1; r <= 10; ++r) {
            if (r < c.row) {
                after[r - 1] = before[r - 1];
            } else if (r == c.row) {
                after[r - 1] = {std::to_string(c.score), "123", "2", "New One", kToday};
            } else {
                after[r - 1] = before[r - 2];
            }
        }
        expectRows(table, after, c.what);

        // The file holds the same list, and only it: the dropped row is gone.
        EXPECT_EQ(readBytes(settings.path()), savedFile(after)) << c.what;
        HighScoreTable reloaded(settings, today);
        reloaded.load();
        expectRows(reloaded, after, std::string(c.what) + ", reloaded");
    }
}

// The table's sections are appended after the file's own content, with an empty line between them
// and in savedFile order. The other rows are the missing-key defaults moved down one, so their
// lengths run from 100 to 92.
TEST(HighScoreTable, SaveWritesItsSectionsInKeyOrderIntoAFileThatLacksThem) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    writeBytes(path, "[general]\nlanguage=nl_\n");
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();
    EXPECT_EQ(table.insert(250, "Ann", 140, 3), 1);

    Entries rows;
    rows[0] = {"250", "140", "3", "Ann", kToday};
    for (int n = 1; n < 10; ++n) {
        rows[n] = {"10", std::to_string(101 - n), "1", "nobody", "1-1-2005"};
    }
    EXPECT_EQ(readBytes(path), "[general]\nlanguage=nl_\n\n" + savedFile(rows));
}

// Codes are kept in a [challenge] section under the row's key. A row entered without a code stores
// an empty value, and each code moves with its row. Cy's 5 is below the first-start scores of 100,
// so it takes row 10.
TEST(HighScoreTable, EachRowKeepsTheChallengeCodeOfItsGame) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    {
        SettingsFile settings(path);
        HighScoreTable table(settings, today);
        table.load();
        EXPECT_EQ(table.insert(250, "Ann", 140, 3, "CLASS7"), 1);
        EXPECT_NE(readBytes(path).find("[challenge]\n0=CLASS7\n"), std::string::npos);
        EXPECT_EQ(table.insert(300, "Bob", 141, 3), 1);  // Ann's row moves down with its code
        EXPECT_EQ(table.insert(5, "Cy", 1, 1, "LAST"), 10);
        EXPECT_EQ(table.challengeCode(1), "");
        EXPECT_EQ(table.challengeCode(2), "CLASS7");
        EXPECT_EQ(table.challengeCode(10), "LAST");
    }
    const std::string bytes = readBytes(path);
    EXPECT_NE(bytes.find("[challenge]\n0=\n1=CLASS7\n"), std::string::npos) << bytes;
    SettingsFile settings(path);
    HighScoreTable reloaded(settings, today);
    reloaded.load();
    EXPECT_EQ(reloaded.cell(4, 2), "Ann");
    EXPECT_EQ(reloaded.challengeCode(2), "CLASS7");
    EXPECT_EQ(reloaded.challengeCode(1), "");
    EXPECT_EQ(reloaded.challengeCode(10), "LAST");
    // Rows are counted from 1, so row 0 has no code.
    EXPECT_THROW(reloaded.challengeCode(0), std::out_of_range);
}

// Damaged text is shown as stored but counts as 0 wherever a number is needed. Lengths 150 to 159
// lose row 5's 154, so the largest is 159.
TEST(HighScoreTable, WhatIsNoNumberCountsAsZeroAndIsKeptAsStored) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    Entries entries = rankedEntries();
    std::string file = savedFile(entries);
    // Row 2's score and row 5's length are damaged, row 10's score is out of range.
    auto replace = [&](const std::string& from, const std::string& to) {
        file.replace(file.find(from), from.size(), to);
    };
    // Key "1=" followed by the encoded 900 occurs only in the score section, so only row 2's score
    // is replaced.
    replace("1=" + *scores::encodeScore("900") + "\n", "1=abc\n");
    replace("[opbrengst]\n0=150\n1=151\n2=152\n3=153\n4=154\n",
            "[opbrengst]\n0=150\n1=151\n2=152\n3=153\n4=long\n");
    replace("9=" + *scores::encodeScore("100") + "\n", "9=99999999999\n");
    writeBytes(path, file);

    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();
    EXPECT_EQ(table.cell(1, 2), "abc");
    EXPECT_EQ(table.cell(2, 5), "long");
    EXPECT_EQ(table.cell(1, 10), "99999999999");
    EXPECT_EQ(table.numberAt(1, 2), 0);
    EXPECT_EQ(table.lowestScore(), 0);
    EXPECT_EQ(table.largestLength(), 159);
    EXPECT_EQ(readBytes(path), file);

    // The unreadable score counts as 0, so both go above it; it moves down with its stored text.
    EXPECT_EQ(table.insert(950, "Ann", 140, 1), 2);
    EXPECT_EQ(table.insert(700, "Bob", 141, 1), 3);
    EXPECT_EQ(table.cell(1, 4), "abc");
    const std::string saved = readBytes(path);
    EXPECT_NE(saved.find("[score]\n0=" + *scores::encodeScore("1000") +
                         "\n1=" + *scores::encodeScore("950") +
                         "\n2=" + *scores::encodeScore("700") + "\n3=abc\n"),
              std::string::npos)
        << saved;
    // Row 5's length was stored under key 4. Two entries above it move it to key 6, still as
    // "long".
    EXPECT_NE(saved.find("6=long\n"), std::string::npos) << saved;
}

// The Windows-1252 bytes of the stored name come back in the cell as their UTF-8 sequences.
TEST(HighScoreTable, KeepsNamesAsTheyAreAcrossASave) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    // A list written in Windows-1252 with CR LF endings.
    std::string file =
        "; high scores\r\n[namen]\r\n0=Jos\xE9 Pe\xF1"
        "a\r\n";
    file += "[score]\r\n0=" + *scores::encodeScore("300") + "\r\n[datum]\r\n0=31-12-2004\r\n";
    writeBytes(path, file);
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();
    EXPECT_EQ(table.cell(4, 1),
              "Jos\xC3\xA9 Pe\xC3\xB1"
              "a");
    EXPECT_EQ(table.bestName(),
              "Jos\xC3\xA9 Pe\xC3\xB1"
              "a");

    // The name has leading, doubled and trailing spaces. The save wraps it in quotes so the spaces
    // survive. The older name is written back in UTF-8, and the comment line stays first.
    EXPECT_EQ(table.insert(500, "  Zo\xC3\xAB  van Dijk ", 90, 1), 1);
    const std::string saved = readBytes(path);
    EXPECT_TRUE(
        saved.starts_with("; high scores\r\n[namen]\r\n0=\"  Zo\xC3\xAB  van Dijk \"\r\n"
                          "1=Jos\xC3\xA9 Pe\xC3\xB1"
                          "a\r\n2=nobody\r\n"))
        << saved;
    // Every LF in the saved file, including lines the save added, must follow a CR, so the file
    // keeps its CR LF style.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\n') {
            ASSERT_TRUE(i > 0 && saved[i - 1] == '\r') << "a line ending without CR at " << i;
        }
    }

    HighScoreTable reloaded(settings, today);
    reloaded.load();
    EXPECT_EQ(reloaded.cell(4, 1), "  Zo\xC3\xAB  van Dijk ");
    EXPECT_EQ(reloaded.cell(4, 2),
              "Jos\xC3\xA9 Pe\xC3\xB1"
              "a");
    EXPECT_EQ(reloaded.cell(5, 2), "31-12-2004");
}

// Scores outside what the file can store are entered at the nearest value it can give back. -5 is
// entered as 0 at row 10, below the defaults of 100. 1 << 29, which is 536870912, becomes
// 536870911. Both values survive a reload.
TEST(HighScoreTable, EntersOnlyScoresTheFileCanGiveBack) {
    ScratchFolder folder;
    SettingsFile settings(folder.file("brixel.ini"));
    HighScoreTable table(settings, today);
    table.load();
    EXPECT_EQ(table.insert(-5, "Low", 10, 1), 10);
    EXPECT_EQ(table.cell(1, 10), "0");
    HighScoreTable afterLow(settings, today);
    afterLow.load();
    EXPECT_EQ(afterLow.cell(1, 10), "0");

    EXPECT_EQ(table.insert(1 << 29, "High", 10, 1), 1);
    EXPECT_EQ(table.cell(1, 1), "536870911");
    HighScoreTable afterHigh(settings, today);
    afterHigh.load();
    EXPECT_EQ(afterHigh.cell(1, 1), "536870911");
}

// The size limit makes the file write fail halfway. insert throws SettingsWriteError, yet the new
// row stays in the table. The old file is unchanged, and the folder holds only that file, with no
// temporary left behind.
TEST(HighScoreTable, RefusedSaveShowsTheEntryAndKeepsTheFile) {
    ScratchFolder folder;
    const std::string path = folder.file("brixel.ini");
    writeBytes(path, savedFile(rankedEntries()));
    const std::string before = readBytes(path);
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    table.load();
    {
        scores_testing::FileSizeLimit limit(before.size() / 2);
        try {
            table.insert(5000, "Ann", 140, 1);
            ADD_FAILURE() << "the save was not refused";
        } catch (const SettingsWriteError& error) {
            EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str());
        }
    }
    EXPECT_EQ(table.cell(4, 1), "Ann");
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The folder is missing, so writing the default file fails and load throws. The table still shows
// the first-start defaults.
TEST(HighScoreTable, RefusedFirstStartShowsTheDefaultsAndTheNextSaveStoresThem) {
    ScratchFolder folder;
    const std::string path = folder.file("missing/brixel.ini");
    SettingsFile settings(path);
    HighScoreTable table(settings, today);
    try {
        table.load();
        ADD_FAILURE() << "the first start was not refused";
    } catch (const SettingsWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str());
    }
    Entries defaults;
    for (int n = 0; n < 10; ++n) {
        defaults[n] = {"100", std::to_string(100 - n), "1", "nobody", kToday};
    }
    expectRows(table, defaults, "refused first start");
    EXPECT_EQ(table.lowestScore(), 100);
    EXPECT_EQ(table.largestLength(), 100);

    // Once the folder can take the file, the next entry is saved with the list it joined.
    std::filesystem::create_directory(folder.file("missing"));
    // Once the folder exists, this save writes the whole list: the new entry above the defaults
    // that stayed in memory.
    EXPECT_EQ(table.insert(250, "Ann", 140, 2), 1);
    Entries after;
    after[0] = {"250", "140", "2", "Ann", kToday};
    for (int n = 1; n < 10; ++n) {
        after[n] = defaults[n - 1];
    }
    EXPECT_EQ(readBytes(path), savedFile(after));
}

}  // namespace
