// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's commands on a real database: backup, reset and list, also while another
// connection keeps storing games.
#include "server/admin_commands.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/score_store.h"
#include "storage/scratch_folder.h"

namespace {

using score_server::runAdminCommand;
using score_server::ScoreStore;

// Holds the exit code plus everything one command wrote to its two streams.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // Output and errors are captured in string streams so that both can be checked after the
    // command returns.
    const int code = runAdminCommand(arguments, "brixel-score-server", out, err);
    return {code, out.str(), err.str()};
}

// The records of a CSV text (RFC 4180), each a list of fields.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // A record ends only at CRLF outside quotes. A line break inside quotes stays in the field,
    // and a doubled quote inside quotes collapses to one, so "say ""hi""" reads as say "hi".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Anything left in field or record means the text's last record had no closing CRLF.
    EXPECT_TRUE(field.empty() && record.empty()) << "the CSV does not end with a line break";
    return records;
}

class AdminCommands : public ::testing::Test {
  protected:
    // Fields are level, score, length, name, date and code, plus the sender's address. The second
    // name carries a comma, quotes and a line break, the third starts with "=", and the fourth
    // game has no code.
    void SetUp() override {
        ScoreStore store(database);
        store.add({1, 500, 80, "Ann", "1-12-2026", "CLASS7A"}, "10.0.0.1");
        store.add({2, 600, 90, "Bob, \"the\" breeder\nsecond line", "2-12-2026", "CLASS7A"},
                  "10.0.0.2");
        store.add({3, 700, 95, "=HYPERLINK(\"x\")", "3-12-2026", "CLASS7B"}, "10.0.0.3");
        store.add({1, 800, 99, "Eve", "4-12-2026", ""}, "10.0.0.4");
    }
    // Opens its own store on the file each time, so the count reflects what the commands wrote to
    // disk.
    long long count(const std::string& path) { return ScoreStore(path).count(); }

    scores_testing::ScratchFolder folder;
    std::string database = folder.file("scores.sqlite");
};

TEST_F(AdminCommands, ListGivesEveryGameAsCsvThatParsesBackToWhatWasStored) {
    // Four games plus the header line give five records, listed in the order the games were added.
    const Outcome all = run({"list", "--database", database});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto records = parseCsv(all.out);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"date", "level", "name", "score", "length",
                                                     "code", "received"}));
    EXPECT_EQ(records[2][2], "Bob, \"the\" breeder\nsecond line");
    // The apostrophe put before a name starting with "=" survives parsing.
    EXPECT_EQ(records[3][2], "'=HYPERLINK(\"x\")") << "a formula must open as text";
    // The last column, the time received, varies between runs, so it is cut off before comparing.
    EXPECT_EQ((std::vector<std::string>(records[4].begin(), records[4].end() - 1)),
              (std::vector<std::string>{"4-12-2026", "1", "Eve", "800", "99", ""}));

    // Both the "--database=" form and a code with blanks and lower case work. Trimmed and
    // upper-cased, the code matches CLASS7A, so the header plus Ann and Bob remain.
    const Outcome one = run({"list", "--database=" + database, "--code", " class7a "});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const auto classRecords = parseCsv(one.out);
    ASSERT_EQ(classRecords.size(), 3u);
    EXPECT_EQ(classRecords[1][2], "Ann");
    EXPECT_EQ(classRecords[2][5], "CLASS7A");
}

TEST_F(AdminCommands, ResetRemovesOneClassOrEverythingAndSaysHowMany) {
    // CLASS7A holds Ann and Bob, so two games go, while the CLASS7B game and Eve's game without a
    // code stay.
    const Outcome one = run({"reset", "--database", database, "--code", "CLASS7A"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find("removed 2 games of code CLASS7A"), std::string::npos) << one.out;
    EXPECT_EQ(count(database), 2);
    // Eve's 800 was already the best at level 1 and must still be there.
    EXPECT_EQ(ScoreStore(database).best(1)->name, "Eve") << "other games stay";

    // The two remaining games go with --all.
    const Outcome all = run({"reset", "--all", "--database", database});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_NE(all.out.find("removed 2 games"), std::string::npos) << all.out;
    EXPECT_EQ(count(database), 0);
}

TEST_F(AdminCommands, BackupIsAWholeDatabaseOfItsOwnAndNeverWritesOverAFile) {
    const std::string copy = folder.file("copy.sqlite");
    // Backup takes the target file as a positional argument.
    const Outcome made = run({"backup", copy, "--database", database});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("4 games"), std::string::npos) << made.out;
    // No write-ahead log next to the copy means all its data was written into the copy file
    // itself.
    EXPECT_FALSE(std::filesystem::exists(copy + "-wal")) << "the copy stands on its own";
    EXPECT_EQ(count(copy), 4);
    // Bob's game, level 2 of CLASS7A, has length 90, so rows are copied with their values.
    EXPECT_EQ(ScoreStore(copy).best(2, "CLASS7A")->length, 90);

    std::ofstream(folder.file("notes.txt")) << "keep me";
    // An existing file is refused with exit code 1 and keeps its contents.
    const Outcome refused = run({"backup", folder.file("notes.txt"), "--database", database});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("exists already"), std::string::npos) << refused.err;
    std::ifstream notes(folder.file("notes.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "keep me");
}

TEST_F(AdminCommands, WrongCommandLinesAndMissingDatabasesAreRefusedWithoutMakingAFile) {
    const std::string missing = folder.file("none.sqlite");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* says;
    };
    // Usage errors exit with 2, and a database that is not there exits with 1. Afterwards no file
    // may exist at either missing path, and the real database must keep its four games.
    const Case cases[] = {
        {{"reset", "--database", database}, 2, "either --code CODE"},
        {{"reset", "--database", database, "--code", "A", "--all"}, 2, "either --code CODE"},
        {{"reset", "--database", database, "--code", "no way!"}, 2, "not up to 12"},
        {{"list", "--database", database, "--all"}, 2, "unknown option"},
        {{"backup", "--database", database}, 2, "one file"},
        {{"list", "--database"}, 2, "needs a value"},
        {{"list", "--database", missing}, 1, "no database at"},
        {{"reset", "--all", "--database", missing}, 1, "no database at"},
        {{"backup", folder.file("b.sqlite"), "--database", missing}, 1, "no database at"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(folder.file("b.sqlite")));
    EXPECT_EQ(count(database), 4);
}

TEST_F(AdminCommands, BackupAndResetWorkWhileAnotherConnectionKeepsStoring) {
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    // The writer uses its own connection and adds one game per loop until told to stop, counting
    // each in stored.
    std::thread writer([&] {
        ScoreStore store(database);
        while (!stop) {
            store.add({1, 100, 50, "busy", "5-12-2026", "BUSY"}, "10.0.0.9");
            ++stored;
        }
    });
    // Waiting for 20 stored games means backup and reset run against a database that is being
    // written to.
    while (stored < 20) {
        std::this_thread::yield();
    }
    const std::string copy = folder.file("during.sqlite");
    const Outcome made = run({"backup", copy, "--database", database});
    const Outcome reset = run({"reset", "--code", "CLASS7B", "--database", database});
    stop = true;
    writer.join();
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(reset.exitCode, 0) << reset.err;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    // integrity_check answers a single row "ok" when the copy's file is sound.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
    // The copy holds the four fixture games plus at least the 20 busy ones stored before it was
    // taken.
    EXPECT_GE(count(copy), 24);
    // stored is final after join. The reset removed only the one CLASS7B game and every busy game
    // remains, giving 4 + stored - 1.
    EXPECT_EQ(count(database), 4 + stored - 1);
}

TEST(CsvField, QuotesWhatNeedsItAndDefusesFormulas) {
    // Values that begin with =, +, - or @ get an apostrophe. Commas, quotes and line breaks make
    // the field quoted, with inner quotes doubled. Empty and non-ASCII text pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},         {"a,b", "\"a,b\""},      {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"=1+1", "'=1+1"}, {"+31", "'+31"},
        {"-5", "'-5"},              {"@SUM(A1)", "'@SUM(A1)"}, {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [in, want] : cases) {
        EXPECT_EQ(score_server::csvField(in), want) << in;
    }
}

}  // namespace
