// SPDX-License-Identifier: GPL-3.0-or-later
// Games played with a class challenge code: stored with their code, listed per code, apart from
// the games played without one; databases from before codes keep working.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "running_score_server.h"
#include "server/score_http_server.h"
#include "server/score_store.h"

namespace {

using namespace score_server;

// The second argument of add is the client's address; the codes are stored and compared as written
// here, in upper case.
TEST(ScoreStoreCodes, KeepsTheBestOfEachCodeApart) {
    ScoreStore store(":memory:");
    store.add({1, 900, 80, "open", "d1"}, "10.0.0.1");
    store.add({1, 500, 81, "classA low", "d2", "CLASSA"}, "10.0.0.2");
    store.add({1, 700, 82, "classA high", "d3", "CLASSA"}, "10.0.0.3");
    store.add({1, 1000, 83, "classB", "d4", "CLASSB"}, "10.0.0.4");
    store.add({2, 50, 84, "classA two", "d5", "CLASSA"}, "10.0.0.4");
    struct Case {
        int level;
        const char* code;
        const char* name;  // nullptr: no entry
    };
    const Case cases[] = {
        {1, "", "open"},  // the best game without a code, though CLASSB scored more
        {1, "CLASSA", "classA high"},
        {1, "CLASSB", "classB"},
        {2, "CLASSA", "classA two"},
        {2, "", nullptr},
        {2, "CLASSB", nullptr},
        {1, "CLASSC", nullptr},
    };
    // A case with a null name expects no best game for that level and code: a level with games
    // under other codes only, or a code no game has.
    for (const Case& c : cases) {
        const auto best = store.best(c.level, c.code);
        if (c.name == nullptr) {
            EXPECT_FALSE(best) << c.level << " " << c.code;
        } else {
            ASSERT_TRUE(best) << c.level << " " << c.code;
            EXPECT_EQ(best->name, c.name);
            EXPECT_EQ(best->code, c.code);
        }
    }
}

// A database as the server wrote it before games carried a code.
void writeOldDatabase(const std::string& path) {
    // Builds the entries table without a code column and fills two rows, so that ScoreStore has to
    // open a file in this older layout.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE entries ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
        " score INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " length INTEGER NOT NULL,"
        " date TEXT NOT NULL,"
        " client TEXT NOT NULL,"
        " received TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));"
        "CREATE INDEX entries_by_level_score ON entries (level, score DESC, id);"
        "INSERT INTO entries (level, score, name, length, date, client)"
        " VALUES (1, 4000, 'veteran', 90, '1-1-2020', '10.0.0.9'),"
        "        (3, 100, 'old three', 70, '2-1-2020', '10.0.0.9');";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(ScoreStoreCodes, ADatabaseFromBeforeCodesKeepsItsGamesAsGamesWithoutACode) {
    // The folder name carries the test run's random seed; it is removed before use and again at
    // the end.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("brixel-codes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "scores.sqlite").string();
    writeOldDatabase(path);
    {
        // Opening the older file has to keep its two games and treat them as games without a code.
        ScoreStore store(path);
        EXPECT_EQ(store.count(), 2);
        ASSERT_TRUE(store.best(1));
        EXPECT_EQ(store.best(1)->name, "veteran");
        EXPECT_FALSE(store.best(1, "CLASS7"));
        // "new" scores more than "veteran" on level 1, but under CLASS7, so "veteran" stays the
        // best without a code.
        store.add({1, 5000, 91, "new", "d", "CLASS7"}, "127.0.0.1");
        store.add({3, 50, 91, "new three", "d"}, "127.0.0.1");
    }
    {
        // The inner blocks close each store before the file is opened again.
        ScoreStore reopened(path);  // the column is there now: opening again changes nothing
        EXPECT_EQ(reopened.count(), 4);
        EXPECT_EQ(reopened.best(1)->name, "veteran");
        EXPECT_EQ(reopened.best(1, "CLASS7")->name, "new");
        // "new three" scored 50, under the old game's 100, so "old three" is still the level's
        // best.
        EXPECT_EQ(reopened.best(3)->name, "old three");
    }
    std::filesystem::remove_all(folder);
}

class ScoreServerCodes : public score_testing::RunningScoreServer {
  protected:
    // The fixture's clock stands still, so an allowance of 1000 lets every upload in these tests
    // through.
    ScoreServerCodes() : RunningScoreServer(1000) {}
    httplib::Result get(const std::string& target) { return client().Get(target); }
};

// ")8ABCD" and the score's digits backwards, each raised by 25: 12345 is "NMLKJ", 99 is "RR".
TEST_F(ScoreServerCodes, ListsTheBestPerCodeInTheListsOwnLineFormat) {
    // "class7" and "CLASS7" name the same code, and " Class8" with its leading blank is stored
    // under CLASS8.
    const char* uploads[] = {
        "naam=open&lengte=80&level=1&datum=d1&score=)8ABCDNMLKJ",
        "naam=pupil&lengte=81&level=1&datum=d2&score=)8ABCDRR&code=class7",
        "naam=teacher&lengte=82&level=2&datum=d3&score=)8ABCDNMLKJ&code=CLASS7",
        "naam=other&lengte=83&level=1&datum=d4&score=)8ABCDNMLKJ&code=%20Class8",
    };
    for (const char* query : uploads) {
        const auto stored = get(std::string("/upload_score.php?") + query);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, 200) << query << "\n" << stored->body;
    }
    const auto open = get("/thehighscore.php");
    ASSERT_TRUE(open);
    // The header comes first, then one line for each level from 1 to 3, left empty when that level
    // has no game without a code.
    EXPECT_EQ(open->body,
              "Brixel online top scores: score, name, length, date\n"
              "12345  open  80  d1\n"
              "\n"
              "\n");
    for (const char* code : {"CLASS7", "class7"}) {
        const auto coded = get(std::string("/thehighscore.php?code=") + code);
        ASSERT_TRUE(coded);
        EXPECT_EQ(coded->status, 200);
        // Looking up by either case gives the same list; pupil's 99 heads level 1 of CLASS7
        // because open's 12345 has no code.
        EXPECT_EQ(coded->body,
                  "Brixel online top scores of code CLASS7: score, name, length, date\n"
                  "99  pupil  81  d2\n"
                  "12345  teacher  82  d3\n"
                  "\n");
    }
    const auto eight = get("/thehighscore.php?code=CLASS8");
    ASSERT_TRUE(eight);
    EXPECT_NE(eight->body.find("\n12345  other  83  d4\n"), std::string::npos) << eight->body;
}

TEST_F(ScoreServerCodes, RefusesWhatIsNotACode) {
    // Refused: a hyphen, thirteen letters, a repeated code and a non-ASCII letter; each answer's
    // body names the code as the reason.
    const char* wrongUploads[] = {
        "naam=a&lengte=1&level=1&datum=d&score=)8ABCDRR&code=class-7",
        "naam=a&lengte=1&level=1&datum=d&score=)8ABCDRR&code=ABCDEFGHIJKLM",
        "naam=a&lengte=1&level=1&datum=d&score=)8ABCDRR&code=A&code=B",
        "naam=a&lengte=1&level=1&datum=d&score=)8ABCDRR&code=%C3%BC",
    };
    for (const char* query : wrongUploads) {
        const auto refused = get(std::string("/upload_score.php?") + query);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << query;
        EXPECT_NE(refused->body.find("code: "), std::string::npos) << refused->body;
    }
    // None of the refused uploads was stored.
    EXPECT_EQ(store_.count(), 0);
    // A list request is refused for a comma in the code, a repeated code or a malformed percent
    // escape.
    for (const char* target : {"/thehighscore.php?code=a%2Cb", "/thehighscore.php?code=A&code=B",
                               "/thehighscore.php?code=%zz"}) {
        const auto list = get(target);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->status, 400) << target;
    }
    // An empty code is no code.
    const auto stored =
        get("/upload_score.php?naam=a&lengte=1&level=1&datum=d&score=)8ABCDRR&code=");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    ASSERT_TRUE(store_.best(1));
    EXPECT_EQ(store_.best(1)->name, "a");
}

}  // namespace
