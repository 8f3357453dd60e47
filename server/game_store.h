// SPDX-License-Identifier: GPL-3.0-or-later
// The storage of uploaded games as the score server sees it: one interface, with an SQLite file
// (one server process) and a PostgreSQL database (several server processes) behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/score_entry.h"

namespace score_server {

// A store could not do what was asked: a wrong database, a refused entry, a full disk. The
// message names the database or the operation.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The database cannot be reached for now (its server is down, restarting or out of reach); the
// store tries again by itself, so the same request may succeed a moment later. Nothing of the
// operation that threw it was acknowledged.
class StoreUnavailable : public StoreError {
  public:
    using StoreError::StoreError;
};

// Rules shared by every store:
// - the schema is the same everywhere: a table `entries` (id, level, score, name, length, date,
//   client, received, code), created or brought up to date when the store is opened;
// - the best game of a level and code is the one with the highest score, of equal scores the one
//   with the lowest id (the one stored first);
// - a write is acknowledged (returns) only once it is durable;
// - every member is safe to call from several threads.
class GameStore {
  public:
    virtual ~GameStore() = default;

    // One game and its uploader's address, for addAll().
    struct Upload {
        ScoreEntry entry;
        std::string client;
    };

    // Stores the games in one transaction, in their order, and returns the id each was given:
    // all of them are durable when this returns, or none is stored and StoreError (or
    // StoreUnavailable) is thrown.
    virtual std::vector<std::int64_t> addAll(const std::vector<Upload>& uploads) = 0;

    // Stores one game; client is the uploader's address. Returns its id.
    std::int64_t add(const ScoreEntry& entry, const std::string& client) {
        return addAll({{entry, client}}).front();
    }

    // The best game of each level of each class challenge code that has games (the code empty
    // for the games played without one), with their ids.
    virtual std::vector<ScoreEntry> allBest() = 0;

    // The best game of level 1..3 played with the class challenge code (empty: the games played
    // without one).
    virtual std::optional<ScoreEntry> best(int level, const std::string& code = {}) = 0;

    virtual std::int64_t count() = 0;

    // What the store says about games stored by any process on the same database: with whole
    // false, entries are games stored since the last call (some may have been told before:
    // applying one twice must change nothing); with whole true, entries are allBest() as it is
    // now and replace everything told before (after the store (re)connected and may have missed
    // games).
    using Watcher = std::function<void(const std::vector<ScoreEntry>& entries, bool whole)>;

    // Starts telling watcher, on a thread of the store's own, until watch({}) (which waits for
    // a call under way to end). A store whose database only this process writes (SQLite) tells
    // nothing: the caller learns of its own writes from addAll().
    virtual void watch(Watcher watcher) { (void)watcher; }

    // How many addAll() calls may usefully run at once: groups committed together share the
    // database's syncs of its disk (one for a store that writes one group at a time).
    virtual std::size_t writers() const { return 1; }

    // The engine's name for messages: "SQLite" or "PostgreSQL".
    virtual std::string engine() const = 0;
};

// Whether --database names a PostgreSQL database: a "postgresql://" or "postgres://" URI, or a
// libpq connection string of keyword=value pairs; anything else is a path of an SQLite file.
bool isPostgresConnection(const std::string& database);

// Opens the store --database names. Throws StoreError.
std::unique_ptr<GameStore> openGameStore(const std::string& database);

// Writes one line to standard error for the operator: a level word ("error", "warning",
// "info"), a colon, the text.
void logLine(const char* level, const std::string& text);

}  // namespace score_server
