// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/language_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using shell::LanguageTable;

// Reads every line through lineAt, from 0 to lineCount() - 1, into one vector, so each case can be
// checked with a single equality.
std::vector<std::string> linesOf(const LanguageTable& table) {
    std::vector<std::string> out;
    for (int n = 0; n < table.lineCount(); ++n) {
        out.push_back(table.lineAt(n));
    }
    return out;
}

struct SplitCase {
    const char* name;
    // Kept as std::string so that cases built with an explicit length keep their embedded zero
    // bytes.
    std::string bytes;
    std::vector<std::string> lines;
};

// CR LF counts as one break, but LF CR and CR CR LF each count as two. A final break adds no line.
// A zero byte ends the text, so "a\nb\0c\nd" gives only "a" and "b".
TEST(LanguageTable, SplitsLinesAtCrLfLfAndCr) {
    const std::vector<SplitCase> cases = {
        {"empty file", "", {}},
        {"one line without a break", "one", {"one"}},
        {"final CR LF adds no line", "one\r\n", {"one"}},
        {"final LF adds no line", "one\ntwo\n", {"one", "two"}},
        {"final CR adds no line", "one\r", {"one"}},
        {"a lone break is one empty line", "\n", {""}},
        {"CR LF is one break", "a\r\nb", {"a", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}},
        {"mixed endings", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"empty lines are kept", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"no trimming", "  two blanks \t", {"  two blanks \t"}},
        {"zero byte ends the text", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"zero byte first", std::string("\0a\n", 3), {}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(linesOf(LanguageTable::fromBytes(c.bytes)), c.lines) << c.name;
    }
}

// The 54 lines are numbered 0 to 53, so 54 is the first missing index, and both the message and
// line() carry it.
TEST(LanguageTable, MissingLineIsAnOutOfRangeErrorNamingTheLine) {
    std::string fiftyFour;
    for (int n = 0; n < 54; ++n) {
        fiftyFour += "line " + std::to_string(n) + "\r\n";
    }
    const LanguageTable table = LanguageTable::fromBytes(fiftyFour);
    EXPECT_EQ(table.lineAt(53), "line 53");
    try {
        table.lineAt(54);
        FAIL() << "line 54 does not exist";
    } catch (const shell::LanguageLineMissing& missing) {
        EXPECT_STREQ(missing.what(), "List index out of bounds (54)");
        EXPECT_EQ(missing.line(), 54);
    }
    EXPECT_THROW(table.lineAt(-1), std::out_of_range);
    EXPECT_THROW(LanguageTable().lineAt(0), shell::LanguageLineMissing);
}

TEST(LanguageTable, ReadsWindows1252WhenTheFileIsNotUtf8) {
    // "caf\xe9" is not valid UTF-8, so the whole text is read as Windows-1252, giving é, ± and €.
    const LanguageTable western = LanguageTable::fromBytes("caf\xe9\r\n100 \xb1 3\r\n\x80");
    EXPECT_EQ(linesOf(western), (std::vector<std::string>{"café", "100 ± 3", "€"}));

    // Valid UTF-8 is kept as it is.
    const LanguageTable utf8 = LanguageTable::fromBytes("caf\xc3\xa9\n\xc2\xb1");
    EXPECT_EQ(linesOf(utf8), (std::vector<std::string>{"café", "±"}));
}

// Each test gets its own temporary folder, named from the run's random seed and the test's name,
// and TearDown removes it with all its files.
class LanguageFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("language_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        // Binary mode keeps CR LF unchanged. The stream is a temporary, so it is flushed and
        // closed at the end of this statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path dir_;
};

TEST_F(LanguageFile, LoadReplacesTheContents) {
    LanguageTable table = LanguageTable::fromBytes("old\nold\nold\n");
    table.load(write("en_lang.txt", "title\r\nstart\r\n"));
    EXPECT_EQ(linesOf(table), (std::vector<std::string>{"title", "start"}));
}

// A file that cannot be opened throws LanguageFileUnreadable and also empties the table; the old
// line does not stay.
TEST_F(LanguageFile, UnreadableFileLeavesTheTableEmpty) {
    LanguageTable table = LanguageTable::fromBytes("old\n");
    const std::string path = (dir_ / "xx_lang.txt").string();
    try {
        table.load(path);
        FAIL() << "the file does not exist";
    } catch (const shell::LanguageFileUnreadable& unreadable) {
        EXPECT_EQ(std::string(unreadable.what()), "Cannot open file " + path);
    }
    EXPECT_EQ(table.lineCount(), 0);
}

// "title\r\n" takes 7 bytes, so (limit - 7) / 100 whole 100-byte lines fit after it, plus the
// title. In cutInCrLf the CR is the last byte within the limit and its LF lies beyond it; one line
// is still read, without the CR. A single line longer than the limit gives no lines.
TEST_F(LanguageFile, OfAHugeFileOnlyTheWholeLinesOfTheFirstMegabyteAreRead) {
    constexpr std::size_t limit = LanguageTable::kMaxFileBytes;
    struct Case {
        std::string name;
        std::string bytes;
        int lines;  // expected line count; the last one read must be whole
    };
    const std::string line = std::string(98, 'x') + "\r\n";  // 100 bytes
    std::string lines;
    while (lines.size() < 40 * limit) {
        lines += line;
    }
    std::string cutInCrLf = std::string(limit - 1, 'a') + "\r\nnext\n";
    const Case cases[] = {
        {"40 MB of lines", "title\r\n" + lines, static_cast<int>((limit - 7) / 100) + 1},
        {"exactly the limit", std::string(limit - 1, 'a') + "\n", 1},
        {"a line break cut in two", cutInCrLf, 1},
        {"one line longer than the limit", std::string(limit + 1, 'b'), 0},
    };
    for (const Case& c : cases) {
        LanguageTable table;
        table.load(write("en_lang.txt", c.bytes));
        ASSERT_EQ(table.lineCount(), c.lines) << c.name;
        if (c.lines > 0) {
            // The first line read must be a prefix of the file, and the last one must keep no part
            // of a break.
            EXPECT_EQ(table.lineAt(0), c.bytes.substr(0, table.lineAt(0).size())) << c.name;
            EXPECT_EQ(table.lineAt(c.lines - 1).find_first_of("\r\n"), std::string::npos);
        }
    }
    LanguageTable huge;
    huge.load(write("en_lang.txt", "title\r\n" + lines));
    EXPECT_EQ(huge.lineAt(0), "title");
    // The last line read is a whole 98-x line, not a cut one.
    EXPECT_EQ(huge.lineAt(huge.lineCount() - 1), std::string(98, 'x'));
}

}  // namespace
