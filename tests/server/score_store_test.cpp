// SPDX-License-Identifier: GPL-3.0-or-later
// The stores of uploaded games, each test on both engines (an SQLite file, a database of a
// throwaway PostgreSQL), then what belongs to one engine: SQLite's file and bytes, PostgreSQL's
// notifications to other processes and its outages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "postgres_cluster.h"
#include "server/postgres_store.h"
#include "server/score_store.h"

namespace {

using score_server::GameStore;
using score_server::PostgresStore;
using score_server::ScoreEntry;
using score_server::ScoreStore;
using score_server::StoreError;
using score_server::StoreUnavailable;
using score_testing::PostgresCluster;

// Tests the game stores through the GameStore interface, each parameterised test run once on an
// SQLite file and once on a database in a throwaway PostgreSQL cluster, which is skipped when the
// cluster reports a problem. Stores::open builds a new store object on the same database on each
// call, so reopening tests see what an earlier object wrote. Later tests cover what only one
// engine has: SQLite's journal settings and raw bytes, and PostgreSQL's watchers, notifications
// and outages. Told gathers watcher calls under a mutex so a test thread can wait for them, with a
// time limit.
class TempFolder {
  public:
    // The folder name joins the test run's random seed and the process id, so separate processes
    // running together use different folders; anything left from an earlier run is removed first.
    TempFolder() {
        path_ =
            std::filesystem::temp_directory_path() /
            ("brixel-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Removes the folder and every file in it when the test ends.
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Compares every field but id, which callers check on their own where it matters.
void expectEntry(const std::optional<ScoreEntry>& got, const ScoreEntry& want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->level, want.level);
    EXPECT_EQ(got->score, want.score);
    EXPECT_EQ(got->length, want.length);
    EXPECT_EQ(got->name, want.name);
    EXPECT_EQ(got->date, want.date);
    EXPECT_EQ(got->code, want.code);
}

// The stores of one database of the engine under test: open() opens it (again).
class Stores : public testing::TestWithParam<const char*> {
  protected:
    // Each PostgreSQL test gets its own cluster and a new database in it, so tests never see each
    // other's games; SQLite uses a file in this test's folder.
    void SetUp() override {
        if (isPostgres()) {
            cluster_ = std::make_unique<PostgresCluster>();
            if (!cluster_->problem().empty()) {
                GTEST_SKIP() << cluster_->problem();
            }
            database_ = cluster_->newDatabase();
        } else {
            database_ = folder_.file("scores.sqlite");
        }
    }
    bool isPostgres() const { return std::string(GetParam()) == "PostgreSQL"; }
    // Each call returns a new store object on the same database, so a second call reopens what the
    // first one wrote.
    std::unique_ptr<GameStore> open() {
        if (isPostgres()) {
            return std::make_unique<PostgresStore>(database_);
        }
        return std::make_unique<ScoreStore>(database_);
    }

    TempFolder folder_;
    std::unique_ptr<PostgresCluster> cluster_;
    std::string database_;
};

// The name function makes each test's name end in SQLite or PostgreSQL.
INSTANTIATE_TEST_SUITE_P(BothEngines, Stores, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// Level 1 has 500 and then 900 twice: the best is the 900 that came first, "second", with its id.
// Level 2 has no game, so best gives nothing, and level 3 keeps its negative length.
TEST_P(Stores, BestPerLevelIsTheHighestScoreAndTheEarliestOfEqualOnes) {
    const auto store = open();
    EXPECT_EQ(store->engine(), GetParam());
    const std::int64_t first = store->add({1, 500, 80, "first", "d1"}, "10.0.0.1");
    const std::int64_t second = store->add({1, 900, 81, "second", "d2"}, "10.0.0.2");
    store->add({1, 900, 82, "third", "d3"}, "10.0.0.3");
    store->add({3, 10, -5, "only", "d4"}, "10.0.0.1");
    EXPECT_LT(first, second);
    expectEntry(store->best(1), {1, 900, 81, "second", "d2"});
    EXPECT_EQ(store->best(1)->id, second);
    EXPECT_FALSE(store->best(2).has_value());
    expectEntry(store->best(3), {3, 10, -5, "only", "d4"});
    EXPECT_EQ(store->count(), 4);
}

TEST_P(Stores, KeepsTextsAsTheyCameAndEntriesAcrossReopening) {
    // Quotes, SQL text and UTF-8 bytes must come back unchanged after the store is closed and
    // opened again.
    const ScoreEntry odd{2, 7, 1, "Robert'); DROP TABLE entries;--", "1-1-2024\xC3\xA9", "BIO3A"};
    {
        const auto store = open();
        store->add(odd, "127.0.0.1");
        store->add({2, 6, 1, "\xE6\x97\xA5\xE6\x9C\xAC \\ $1 '' %", "d", "BIO3A"}, "::1");
        store->add({1, 6, 1, "{\"NULL\", b}\\\"", "NULL", "BIO3A"}, "::1");
    }
    const auto reopened = open();  // the schema is there: opening again changes nothing
    EXPECT_EQ(reopened->count(), 3);
    expectEntry(reopened->best(2, "BIO3A"), odd);
    expectEntry(reopened->best(1, "BIO3A"), {1, 6, 1, "{\"NULL\", b}\\\"", "NULL", "BIO3A"});
    // Games stored under code BIO3A do not count as the best of level 2 without a code.
    EXPECT_FALSE(reopened->best(2).has_value());
}

// In the 1203 games, level 3 gets every i with i % 3 == 2, so its best is the last one, p1202 with
// score 1202; ids must rise in the order given.
TEST_P(Stores, AGroupIsStoredWholeInItsOrderOrNotAtAll) {
    const auto store = open();
    std::vector<GameStore::Upload> group;
    for (int i = 0; i < 1203; ++i) {  // more than one INSERT statement on PostgreSQL
        group.push_back({{1 + i % 3, i, i % 100, "p" + std::to_string(i), "d"}, "10.0.0.9"});
    }
    const std::vector<std::int64_t> ids = store->addAll(group);
    ASSERT_EQ(ids.size(), group.size());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_LT(ids[i - 1], ids[i]);
    }
    EXPECT_EQ(store->count(), 1203);
    EXPECT_EQ(store->best(3)->name, "p1202");

    // One entry the table refuses (level 4): none of its group is stored.
    for (const std::size_t size : {2u, 1500u}) {
        // For both sizes the bad entry comes last, so the rest of the group has already been sent
        // when it fails, yet the count must stay at 1203.
        std::vector<GameStore::Upload> bad(size, {{2, 99999, 1, "lost", "d"}, "10.0.0.9"});
        bad.back().entry.level = 4;
        EXPECT_THROW(store->addAll(bad), StoreError) << size;
        EXPECT_EQ(store->count(), 1203) << size;
    }
    // And the store goes on.
    store->add({2, 99999, 1, "after", "d"}, "10.0.0.9");
    EXPECT_EQ(store->best(2)->name, "after");
}

// Plain level 1 has 5 and 7, X1 level 1 has 9 twice and X1 level 3 has 2, so there are three
// bests: e, b (the earlier of the equal 9s) and d. After the sort by code and level, the plain
// game comes first.
TEST_P(Stores, AllBestHasTheBestOfEachLevelOfEachCode) {
    const auto store = open();
    EXPECT_TRUE(store->allBest().empty());
    store->addAll({{{1, 5, 0, "a", "d"}, "c"},
                   {{1, 9, 0, "b", "d", "X1"}, "c"},
                   {{1, 9, 0, "c", "d", "X1"}, "c"},
                   {{3, 2, 0, "d", "d", "X1"}, "c"},
                   {{1, 7, 0, "e", "d"}, "c"}});
    std::vector<ScoreEntry> all = store->allBest();
    ASSERT_EQ(all.size(), 3u);
    std::sort(all.begin(), all.end(), [](const ScoreEntry& x, const ScoreEntry& y) {
        return std::tie(x.code, x.level) < std::tie(y.code, y.level);
    });
    // Each entry of allBest must agree, by id and by name, with best for its level and code.
    for (const ScoreEntry& entry : all) {
        const auto best = store->best(entry.level, entry.code);
        ASSERT_TRUE(best);
        EXPECT_EQ(entry.id, best->id);
        EXPECT_EQ(entry.name, best->name);
    }
    EXPECT_EQ(all[0].name, "e");
    EXPECT_EQ(all[1].name, "b");
    EXPECT_EQ(all[2].name, "d");
}

TEST(ScoreStore, KeepsAnyBytesAndUsesAWriteAheadLog) {
    TempFolder folder;
    const std::string path = folder.file("scores.sqlite");
    {
        ScoreStore store(path);
        EXPECT_EQ(store.journalMode(), "wal");
        EXPECT_EQ(store.synchronousLevel(), 2) << "an acknowledged game must survive a power cut";
        // The length 8 keeps the zero byte; a string built from the literal alone would end at it.
        store.add({2, 6, 1, std::string("nul\0byte", 8), "d"}, "127.0.0.1");
    }
    ScoreStore reopened(path);
    EXPECT_EQ(reopened.best(2)->name, std::string("nul\0byte", 8));
}

// The constructor itself throws StoreError when the file's folder does not exist.
TEST(ScoreStore, AFolderThatDoesNotExistIsAnError) {
    EXPECT_THROW(ScoreStore("/nonexistent-folder/scores.sqlite"), StoreError);
}

// What a watcher was told, for waiting on it.
struct Told {
    std::mutex mutex;
    std::condition_variable changed;
    // Each call's entries and its whole flag, in the order the watcher was called.
    std::vector<std::pair<std::vector<ScoreEntry>, bool>> calls;

    // The returned function holds this, so Told must outlive the watch. It locks the mutex and
    // wakes waiters, so a thread blocked in waitFor checks the calls again.
    GameStore::Watcher watcher() {
        return [this](const std::vector<ScoreEntry>& entries, bool whole) {
            const std::lock_guard lock(mutex);
            calls.emplace_back(entries, whole);
            changed.notify_all();
        };
    }
    // Waits up to 20 s for a call that satisfies wanted.
    template <typename Wanted>
    bool waitFor(Wanted wanted) {
        std::unique_lock lock(mutex);
        // The predicate scans every call so far each time it runs, so a call made before waitFor
        // began also counts.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& [entries, whole] : calls) {
                if (wanted(entries, whole)) {
                    return true;
                }
            }
            return false;
        });
    }
    // Clearing makes a later waitFor ignore the calls made before this point.
    void clear() {
        const std::lock_guard lock(mutex);
        calls.clear();
    }
};

bool hasName(const std::vector<ScoreEntry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ScoreEntry& e) { return e.name == name; });
}

// One cluster per test, skipped when it cannot run; each test gets a new database in it.
class PostgresOnly : public testing::Test {
  protected:
    void SetUp() override {
        if (!cluster_.problem().empty()) {
            GTEST_SKIP() << cluster_.problem();
        }
        database_ = cluster_.newDatabase();
    }
    PostgresCluster cluster_;
    std::string database_;
};

// A second store object on the same database acts as another process: its watcher first gets the
// whole list, then only the games the writer adds.
TEST_F(PostgresOnly, AWatcherHearsOfGamesAnotherProcessStores) {
    PostgresStore writer(database_);
    writer.add({1, 50, 0, "before", "d"}, "c");
    PostgresStore reader(database_);
    Told told;
    reader.watch(told.watcher());
    // First everything, as it is when the watch starts.
    ASSERT_TRUE(told.waitFor([](const auto& entries, bool whole) {
        return whole && entries.size() == 1 && entries[0].name == "before";
    }));
    writer.addAll({{{2, 60, 0, "group-a", "d"}, "c"}, {{3, 70, 0, "group-b", "d", "K9"}, "c"}});
    ASSERT_TRUE(told.waitFor([](const auto& entries, bool whole) {
        return !whole && hasName(entries, "group-a") && hasName(entries, "group-b");
    }));
    {
        // Every call that carried group-b must give it its code, level and a positive id.
        const std::lock_guard lock(told.mutex);
        for (const auto& [entries, whole] : told.calls) {
            for (const ScoreEntry& e : entries) {
                if (e.name == "group-b") {
                    EXPECT_EQ(e.code, "K9");
                    EXPECT_EQ(e.level, 3);
                    EXPECT_GT(e.id, 0);
                }
            }
        }
    }
    // Games removed by hand, and a notification without ids: everything again, without them.
    told.clear();
    // execute returns empty text on success. A notification with no ids makes the reader send
    // every entry again, now two: before and group-b.
    EXPECT_EQ(PostgresCluster::execute(database_,
                                       "DELETE FROM entries WHERE name = 'group-a';"
                                       "NOTIFY brixel_entries"),
              "");
    ASSERT_TRUE(told.waitFor([](const auto& entries, bool whole) {
        return whole && entries.size() == 2 && hasName(entries, "group-b") &&
               !hasName(entries, "group-a");
    }));
    // An empty watcher ends the watch, so no call may arrive within 200 ms of a new game.
    reader.watch({});
    told.clear();
    writer.add({1, 80, 0, "unwatched", "d"}, "c");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::lock_guard lock(told.mutex);
    EXPECT_TRUE(told.calls.empty()) << "told after watch({})";
}

TEST_F(PostgresOnly, AnOutageIsUnavailableThenTheStoreComesBackByItself) {
    PostgresStore store(database_);
    store.add({1, 1, 0, "before", "d"}, "c");
    Told told;
    store.watch(told.watcher());
    ASSERT_TRUE(told.waitFor([](const auto&, bool whole) { return whole; }));
    told.clear();

    // The cluster stops, but the store object stays open.
    ASSERT_TRUE(cluster_.kill());
    // The broken connection is found by the first write; then no wait while it is away.
    for (int i = 0; i < 3; ++i) {
        const auto began = std::chrono::steady_clock::now();
        EXPECT_THROW(store.add({1, 2, 0, "during", "d"}, "c"), StoreUnavailable) << i;
        // Each failing write must give up in under 6 s.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(6)) << i;
    }
    ASSERT_TRUE(cluster_.start());
    // Within the longest back-off (5 s) and then some, writes go through again.
    bool stored = false;
    // Up to 300 tries with 50 ms waits, at least 15 s in all.
    for (int i = 0; i < 300 && !stored; ++i) {
        try {
            store.add({1, 3, 0, "after", "d"}, "c");
            stored = true;
        } catch (const StoreUnavailable&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_TRUE(stored);
    // The two are before and after; the writes made during the outage were not stored.
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(store.best(1)->name, "after");
    // The watcher was told everything again after its reconnection, and hears new games.
    EXPECT_TRUE(told.waitFor([](const auto& entries, bool) { return hasName(entries, "after"); }));
    EXPECT_TRUE(told.waitFor([](const auto&, bool whole) { return whole; }));
    store.watch({});
}

TEST_F(PostgresOnly, AWrongOrUnreachableDatabaseIsAnErrorAtStart) {
    // A folder that does not exist, text that is not a connection string, and a database the
    // cluster lacks each throw at construction.
    EXPECT_THROW(PostgresStore("host=/nonexistent-folder dbname=x"), StoreError);
    EXPECT_THROW(PostgresStore("host=x dbname"), StoreError);  // not a connection string
    EXPECT_THROW(PostgresStore(cluster_.connection("no_such_database")), StoreError);
}

TEST(GameStore, TheDatabaseOptionChoosesTheEngine) {
    for (const char* postgres :
         {"postgresql://db.example/brixel", "postgres://u@h/d", "host=/run/pg dbname=brixel"}) {
        EXPECT_TRUE(score_server::isPostgresConnection(postgres)) << postgres;
    }
    for (const char* sqlite : {"scores.sqlite", "/var/lib/x/scores.sqlite",
                               ":memory:", "postgresql.sqlite", "./postgres://x"}) {
        EXPECT_FALSE(score_server::isPostgresConnection(sqlite)) << sqlite;
    }
}

}  // namespace
