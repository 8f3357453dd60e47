// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_book.h"

#include <sqlite3.h>
#include <sys/random.h>

#include "server/sha256.h"

namespace score_server {

namespace {

// Every failure of the class book becomes a StoreError carrying SQLite's latest message for this
// connection.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StoreError("class book: " + what + ": " + sqlite3_errmsg(db));
}

// The failing SQL itself becomes the message.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db, sql);
    }
}

// A statement prepared for one use, finalised on every path.
struct Query {
    Query(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            fail(db, "prepare");
        }
    }
    ~Query() { sqlite3_finalize(s); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    void bind(int i, const std::string& text) {
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // Returns true for a row and false at the end; any other result throws.
    bool row() {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            fail(db, "step");
        }
        return rc == SQLITE_ROW;
    }
    std::string text(int column) {
        const unsigned char* t = sqlite3_column_text(s, column);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t),
                                          static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                            : std::string();
    }
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
};

// Equal texts, in a time that does not depend on where they first differ.
bool sameText(const std::string& a, const std::string& b) {
    // In keyMatches both sides are normally 64-digit SHA-256 hex texts, so this early return does
    // not depend on the key that was given.
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace

std::string newClassKey() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom can return fewer bytes than asked for, so the loop continues until all 16 are
        // filled. An error or a zero return ends it with StoreError.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            throw StoreError("class book: no random source for a key");
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key;
    // Each byte gives two digits, high half first: 0xa7 gives "a7", so 16 bytes give 32 digits.
    for (const unsigned char b : bytes) {
        key += kDigits[b >> 4];
        key += kDigits[b & 15];
    }
    return key;
}

ClassBook::ClassBook(const std::string& path) {
    // Without SQLITE_OPEN_CREATE a missing file fails here. FULLMUTEX lets SQLite serialise calls
    // on the handle, and mutex_ also serialises each method of the class.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("class book: cannot open " + path + ": " + message);
    }
    try {
        // Waits up to 5 seconds for locks held by other connections, such as the one that stores
        // uploads.
        sqlite3_busy_timeout(db_, 5000);
        exec(db_, "PRAGMA synchronous=FULL");
        exec(db_,
             "CREATE TABLE IF NOT EXISTS classes ("
             " code TEXT PRIMARY KEY,"
             " key_sha256 TEXT NOT NULL,"
             " registered TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')))");
        // The index serves games(), which filters by code and orders by id. It needs the entries
        // table, so a database without that table fails here, and the connection is closed before
        // the rethrow.
        exec(db_, "CREATE INDEX IF NOT EXISTS entries_by_code_id ON entries (code, id)");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

ClassBook::~ClassBook() { sqlite3_close(db_); }

std::optional<std::string> ClassBook::registerClass(const std::string& code, bool replace) {
    const std::lock_guard lock(mutex_);
    // A key is drawn even when the code exists and nothing ends up stored.
    const std::string key = newClassKey();
    Query put(db_, replace ? "INSERT INTO classes (code, key_sha256) VALUES (?1, ?2)"
                             " ON CONFLICT (code) DO UPDATE SET key_sha256 = excluded.key_sha256"
                           : "INSERT INTO classes (code, key_sha256) VALUES (?1, ?2)"
                             " ON CONFLICT (code) DO NOTHING");
    put.bind(1, code);
    put.bind(2, sha256Hex(key));
    // With replace, the upsert changes one row whether the code was new or not. Without it, DO
    // NOTHING on an existing code leaves sqlite3_changes at 0, which becomes nullopt.
    put.row();
    if (sqlite3_changes(db_) == 0) {
        return std::nullopt;
    }
    return key;
}

std::vector<std::string> ClassBook::codes() {
    const std::lock_guard lock(mutex_);
    Query all(db_, "SELECT code FROM classes ORDER BY code");
    std::vector<std::string> found;
    while (all.row()) {
        found.push_back(all.text(0));
    }
    return found;
}

bool ClassBook::keyMatches(const std::string& code, const std::string& key) {
    const std::lock_guard lock(mutex_);
    Query one(db_, "SELECT key_sha256 FROM classes WHERE code = ?1");
    one.bind(1, code);
    // An unknown code is checked against a hash all the same, so both answers take alike.
    const std::string stored = one.row() ? one.text(0) : std::string(64, '-');
    return sameText(stored, sha256Hex(key));
}

std::vector<ClassGame> ClassBook::games(const std::string& code, int limit) {
    const std::lock_guard lock(mutex_);
    Query rows(db_,
               "SELECT id, level, score, length, name, date, received FROM entries"
               " WHERE code = ?1 ORDER BY id DESC LIMIT ?2");
    rows.bind(1, code);
    // limit binds to ?2, and the rows come with the highest id first.
    sqlite3_bind_int(rows.s, 2, limit);
    std::vector<ClassGame> found;
    while (rows.row()) {
        found.push_back({sqlite3_column_int64(rows.s, 0), sqlite3_column_int(rows.s, 1),
                         sqlite3_column_int(rows.s, 2), sqlite3_column_int(rows.s, 3),
                         rows.text(4), rows.text(5), rows.text(6)});
    }
    return found;
}

}  // namespace score_server
