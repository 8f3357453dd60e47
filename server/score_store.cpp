// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/score_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace score_server {

namespace {

// Runs a statement that needs no parameters and returns the first column of its first row.
std::string runOnce(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // Throws StoreError with SQLite's message for the connection.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw StoreError(std::string("score store: ") + sqlite3_errmsg(db));
    }
    std::string first;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first.empty() && sqlite3_column_count(statement) > 0) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        throw StoreError(std::string("score store: ") + sqlite3_errmsg(db));
    }
    return first;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, the order SQLite asks for. Using the count keeps
    // embedded NUL bytes, as the store keeps any bytes.
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes) : "";
}

}  // namespace

ScoreStore::ScoreStore(const std::string& path) : path_(path) {
    // FULLMUTEX makes SQLite serialise calls on this connection as well as mutex_ doing so.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle carrying the message, and it must be closed.
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("score store: cannot open " + path + ": " + message);
    }
    try {
        struct stat st {};
        // The file's identity is recorded only for a regular file. For ":memory:" stat finds no
        // file, fileKnown_ stays false and inPlace() is always true.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            fileKnown_ = true;
            device_ = st.st_dev;
            inode_ = st.st_ino;
        }
        // Waits up to 5000 ms for another connection's lock before a statement reports busy.
        sqlite3_busy_timeout(db_, 5000);
        runOnce(db_, "PRAGMA journal_mode=WAL");
        runOnce(db_, "PRAGMA synchronous=FULL");
        runOnce(db_,
                "CREATE TABLE IF NOT EXISTS entries ("
                " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                " level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 3),"
                " score INTEGER NOT NULL,"
                " name TEXT NOT NULL,"
                " length INTEGER NOT NULL,"
                " date TEXT NOT NULL,"
                " client TEXT NOT NULL,"
                " received TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))");
        runOnce(db_,
                "CREATE INDEX IF NOT EXISTS entries_by_level_score"
                " ON entries (level, score DESC, id)");
        // Runs before insert_ and best_ are prepared: both name the code column, and preparing
        // them on an old database would fail.
        addCodeColumn();
        // The baseline for changedElsewhere(), so that the first call reports only changes made
        // after opening.
        dataVersion_ = std::stoll(runOnce(db_, "PRAGMA data_version"));
        insert_ = prepare(
            "INSERT INTO entries (level, score, name, length, date, client, code)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        best_ = prepare(
            "SELECT score, name, length, date, id FROM entries WHERE level = ?1 AND code = ?2"
            " ORDER BY score DESC, id ASC LIMIT 1");
        count_ = prepare("SELECT count(*) FROM entries");
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the statements and
        // connection are released here.
        finalizeAll();
        sqlite3_close(db_);
        throw;
    }
}

ScoreStore::~ScoreStore() {
    finalizeAll();
}

void ScoreStore::finalizeAll() {
    // Finalizing a null statement is a no-op, so this also works after a constructor that failed
    // part way. Statements are finalized before the close so that the close can succeed.
    for (sqlite3_stmt* statement : {insert_, best_, count_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

// A database written before games carried a class challenge code has no column for it: it gets
// one, empty for every game stored so far, in one transaction. Several servers opening the same
// old database at once add it once: the check runs inside the write transaction.
void ScoreStore::addCodeColumn() {
    // IMMEDIATE takes the write lock before the check. A second server waits, then finds the
    // column already there.
    runOnce(db_, "BEGIN IMMEDIATE");
    try {
        // runOnce returns text, so the count is compared with "0".
        if (runOnce(db_, "SELECT count(*) FROM pragma_table_info('entries') WHERE name = 'code'") ==
            "0") {
            runOnce(db_, "ALTER TABLE entries ADD COLUMN code TEXT NOT NULL DEFAULT ''");
        }
        runOnce(db_,
                "CREATE INDEX IF NOT EXISTS entries_by_code_level_score"
                " ON entries (code, level, score DESC, id)");
        runOnce(db_, "COMMIT");
    } catch (...) {
        // The result is ignored; the original exception is the one passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3_stmt* ScoreStore::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // PERSISTENT tells SQLite the statement is kept for the connection's life.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        fail("prepare");
    }
    return statement;
}

void ScoreStore::fail(const char* what) {
    throw StoreError(std::string("score store: ") + what + ": " + sqlite3_errmsg(db_));
}

bool ScoreStore::inPlace() {
    const std::lock_guard lock(mutex_);
    return inPlaceLocked();
}

// Callers hold mutex_. moved_ never goes back to false. A stat failure counts as moved, as does a
// new device or inode at the path.
bool ScoreStore::inPlaceLocked() {
    if (!moved_ && fileKnown_) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_) {
            // The checkpoint writes into the still-open, moved file, so games already acknowledged
            // are not stranded in its log.
            moved_ = true;
            // The open file is the moved one: the log's games go into it.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
    }
    return !moved_;
}

void ScoreStore::requireInPlace() {
    if (!inPlaceLocked()) {
        throw StoreError("score store: the database file " + path_ +
                         " was moved, replaced or deleted while the server ran; the games stored"
                         " before are in the moved file; no game is stored until the server is"
                         " restarted");
    }
}

int ScoreStore::synchronousLevel() {
    const std::lock_guard lock(mutex_);
    return std::stoi(runOnce(db_, "PRAGMA synchronous"));
}

bool ScoreStore::changedElsewhere() {
    const std::lock_guard lock(mutex_);
    // data_version changes only when another connection commits, so this server's own writes do
    // not count.
    const long long version = std::stoll(runOnce(db_, "PRAGMA data_version"));
    const bool changed = dataVersion_ >= 0 && version != dataVersion_;
    dataVersion_ = version;
    return changed;
}

bool ScoreStore::checkpoint() {
    const std::lock_guard lock(mutex_);
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                     nullptr) == SQLITE_OK;
}

std::vector<std::int64_t> ScoreStore::addAll(const std::vector<Upload>& uploads) {
    const std::lock_guard lock(mutex_);
    requireInPlace();
    std::vector<std::int64_t> ids;
    ids.reserve(uploads.size());
    // A single game is inserted in autocommit, its own transaction, with no BEGIN or COMMIT.
    if (uploads.size() == 1) {
        ids.push_back(insert(uploads.front().entry, uploads.front().client));
        return ids;
    }
    // Each statement is reset right after its step so that it can run again next time.
    const auto step = [this](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    };
    if (step(begin_) != SQLITE_DONE) {
        fail("begin a group of entries");
    }
    try {
        for (const Upload& upload : uploads) {
            ids.push_back(insert(upload.entry, upload.client));
        }
        if (step(commit_) != SQLITE_DONE) {
            fail("commit a group of entries");
        }
    } catch (...) {
        // Undoes the inserts already made, so either all of the group is stored or none is; its
        // result is ignored.
        step(rollback_);
        throw;
    }
    return ids;
}

std::vector<ScoreEntry> ScoreStore::allBest() {
    std::vector<std::pair<std::string, int>> kinds;
    {
        const std::lock_guard lock(mutex_);
        // The pairs are read under the lock, which is released before best() is called: best()
        // takes mutex_ itself, and std::mutex is not recursive. Games stored between the two steps
        // may show in the bests.
        sqlite3_stmt* statement = prepare("SELECT DISTINCT code, level FROM entries");
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            kinds.emplace_back(columnText(statement, 0), sqlite3_column_int(statement, 1));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            fail("list the codes");
        }
    }
    std::vector<ScoreEntry> found;
    for (const auto& [code, level] : kinds) {
        if (auto entry = best(level, code)) {
            found.push_back(std::move(*entry));
        }
    }
    return found;
}

std::int64_t ScoreStore::insert(const ScoreEntry& entry, const std::string& client) {
    // Callers hold mutex_. The reset and clear_bindings drop the previous game's values;
    // SQLITE_TRANSIENT makes SQLite copy each text before the call returns.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    sqlite3_bind_int(insert_, 1, entry.level);
    sqlite3_bind_int(insert_, 2, entry.score);
    sqlite3_bind_text(insert_, 3, entry.name.data(), static_cast<int>(entry.name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 4, entry.length);
    sqlite3_bind_text(insert_, 5, entry.date.data(), static_cast<int>(entry.date.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 6, client.data(), static_cast<int>(client.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 7, entry.code.data(), static_cast<int>(entry.code.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) {
        fail("store an entry");
    }
    // Read under the same lock as the step, so it is this insert's id and not another thread's.
    return sqlite3_last_insert_rowid(db_);
}

std::optional<ScoreEntry> ScoreStore::best(int level, const std::string& code) {
    const std::lock_guard lock(mutex_);
    sqlite3_reset(best_);
    sqlite3_clear_bindings(best_);
    sqlite3_bind_int(best_, 1, level);
    sqlite3_bind_text(best_, 2, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(best_);
    std::optional<ScoreEntry> found;
    if (rc == SQLITE_ROW) {
        // The SELECT gives score, name, length, date, id; they are taken by index in the order 0,
        // 2, 1, 3, 4. A change to the query or to ScoreEntry's members must be matched here.
        found = ScoreEntry{level,
                           sqlite3_column_int(best_, 0),
                           sqlite3_column_int(best_, 2),
                           columnText(best_, 1),
                           columnText(best_, 3),
                           code,
                           sqlite3_column_int64(best_, 4)};
    }
    sqlite3_reset(best_);
    // No row (SQLITE_DONE) is a level without games, not an error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail("read the best entry");
    }
    return found;
}

std::int64_t ScoreStore::count() {
    const std::lock_guard lock(mutex_);
    sqlite3_reset(count_);
    const int rc = sqlite3_step(count_);
    const std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(count_, 0) : 0;
    sqlite3_reset(count_);
    // The statement is reset before the check, so it is ready again even after a failure.
    if (rc != SQLITE_ROW) {
        fail("count the entries");
    }
    return n;
}

std::string ScoreStore::journalMode() {
    const std::lock_guard lock(mutex_);
    return runOnce(db_, "PRAGMA journal_mode");
}

}  // namespace score_server
