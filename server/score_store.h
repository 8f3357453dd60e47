// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/game_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace score_server {

// The uploaded games in an SQLite database (write-ahead log, every write synced before it
// returns). Safe to use from several threads. Texts are kept as they came, any bytes.
class ScoreStore : public GameStore {
  public:
    // Opens or creates the database at path (":memory:" for one in memory). Throws StoreError.
    explicit ScoreStore(const std::string& path);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    using GameStore::add;

    // Stores the games in one transaction, in their order: all of them are on disk when this
    // returns (one sync for the group), or none is stored and StoreError is thrown.
    std::vector<std::int64_t> addAll(const std::vector<Upload>& uploads) override;

    // The best game of each level of each class challenge code that has games (the code empty
    // for the games played without one), as best() gives them.
    std::vector<ScoreEntry> allBest() override;

    // The best game of level 1..3 played with the class challenge code (empty: the games
    // played without one): the highest score, the earliest of equal ones.
    std::optional<ScoreEntry> best(int level, const std::string& code = {}) override;

    std::int64_t count() override;

    std::string engine() const override { return "SQLite"; }

    // The database's journal mode, as SQLite names it ("wal").
    std::string journalMode();
    // The connection's synchronous setting as SQLite numbers it (2: FULL, every commit synced).
    int synchronousLevel();

    // Whether the database file is still where it was opened. A file moved, replaced or
    // deleted under a running server would take the games stored from then on nowhere anyone
    // looks (the newest of them beside the old name, in a write-ahead log that no longer
    // belongs to any file there). Once this finds the file gone it stays false: every store
    // is refused with a StoreError saying so, and the games stored so far are written into the
    // moved file (a checkpoint), so that nothing acknowledged is lost with it. A database in
    // memory is always in place.
    bool inPlace();

    // Whether another connection (another process: the teacher's reset, or a second server)
    // changed the database since the last call (or since it was opened).
    bool changedElsewhere();

    // Writes the write-ahead log into the database file and empties it (at a clean stop).
    // Returns false when the database was busy or the write failed.
    bool checkpoint();

  private:
    bool inPlaceLocked();
    void requireInPlace();  // throws StoreError when the file is not in place
    void addCodeColumn();
    std::int64_t insert(const ScoreEntry& entry, const std::string& client);
    sqlite3_stmt* prepare(const char* sql);
    void finalizeAll();
    [[noreturn]] void fail(const char* what);

    std::mutex mutex_;
    std::string path_;
    bool fileKnown_ = false;  // whether path_ named a file when it was opened
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    bool moved_ = false;
    long long dataVersion_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* best_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace score_server
