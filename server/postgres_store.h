// SPDX-License-Identifier: GPL-3.0-or-later
// The uploaded games in a PostgreSQL database, shared by several server processes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/game_store.h"

struct pg_conn;
struct pg_result;

namespace score_server {

// The games in a PostgreSQL database through libpq (the same table as the SQLite store).
//
// Connections: kConnections for writes and reads, each used by one thread at a time (with
// several, groups can commit at once), and one more for watch(), which LISTENs on the channel
// kChannel. Every stored group sends a notification on that channel in its
// own transaction, with the lowest and highest id of the group ("17 42"), so that every process
// watching learns of it when it commits. A notification without ids ("NOTIFY brixel_entries",
// e.g. after games were deleted by hand) makes every watching store read all the best again.
//
// Durability: a group is one transaction; it returns after COMMIT, which with the server's
// default synchronous_commit (on) means the group is in the write-ahead log on disk (and on a
// synchronous standby, where one is configured).
//
// Losing the database: an operation that finds the connection broken throws StoreUnavailable and
// says so once in the log ("error: ..."). The next operations try to connect again, at most once
// per back-off period (0.1 s doubling to 5 s); until then they throw StoreUnavailable at once,
// without waiting. Connecting again is logged ("info: ..."). A group whose COMMIT got no answer
// is reported as not stored (it may have been: it is never acknowledged). The watching
// connection reconnects the same way on its own thread and then tells the watcher everything
// again (whole).
class PostgresStore : public GameStore {
  public:
    static constexpr const char* kChannel = "brixel_entries";
    static constexpr std::chrono::milliseconds kFirstBackOff{100};
    static constexpr std::chrono::milliseconds kLastBackOff{5000};
    // One: on the test machine, two server processes on one PostgreSQL stored fewer uploads a
    // second with four connections each than with one (more, smaller transactions: more syncs).
    static constexpr std::size_t kConnections = 1;

    // Connects with the libpq connection string or URI and creates or updates the schema (one
    // process at a time: under an advisory lock). Throws StoreError when the database cannot be
    // reached or refuses.
    explicit PostgresStore(const std::string& connection);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    // Texts must be UTF-8 without NUL (as checked uploads are); others are refused (StoreError).
    std::vector<std::int64_t> addAll(const std::vector<Upload>& uploads) override;
    std::vector<ScoreEntry> allBest() override;
    std::optional<ScoreEntry> best(int level, const std::string& code = {}) override;
    std::int64_t count() override;
    void watch(Watcher watcher) override;
    std::string engine() const override { return "PostgreSQL"; }
    std::size_t writers() const override { return kConnections; }

  private:
    // A connection that reconnects with back-off; its owner serialises the use.
    struct Link {
        pg_conn* conn = nullptr;
        bool lost = false;  // it was up once and broke: the next success is logged
        std::chrono::steady_clock::time_point nextAttempt{};
        std::chrono::milliseconds backOff{kFirstBackOff};
        bool prepared = false;  // the statement that stores entries, on this connection
    };
    // A group this process stored, for the watching thread when its notification comes (no
    // need to read it back).
    struct OwnGroup {
        int backend;  // the server process of the connection that stored it
        std::int64_t low;
        std::int64_t high;
        std::vector<ScoreEntry> entries;
    };
    static constexpr std::size_t kMostOwnGroups = 4096;
    // The entries of the group of that notification, when kept; older ones are dropped.
    std::optional<std::vector<ScoreEntry>> takeOwnGroup(int backend, std::int64_t low,
                                                        std::int64_t high);
    // conn of link, connected; throws StoreUnavailable while it cannot be (or StoreError for a
    // connection string libpq refuses).
    pg_conn* connected(Link& link, const char* role);
    // After a failed statement: StoreUnavailable (the connection is dropped) when the connection
    // broke, else StoreError with the server's message.
    [[noreturn]] void fail(Link& link, const char* role, const char* what, pg_result* result);
    // One of the connections for writes and reads, and the lock that makes it this thread's.
    struct Writer {
        std::mutex mutex;
        Link link;
        int epoch = 0;
        std::string role;
    };
    struct Taken {
        Writer& writer;
        std::unique_lock<std::mutex> lock;
    };
    // A free one, else the next in turn once it is free.
    Taken take();
    // The writer's connection, made anew when the watching connection reconnected since.
    pg_conn* connectedWriter(Writer& writer);
    void createSchema(Writer& writer);
    void watchLoop();
    // The entries with ids from..to.
    std::vector<ScoreEntry> entriesBetween(pg_conn* conn, std::int64_t from, std::int64_t to);
    std::vector<ScoreEntry> allBestOn(pg_conn* conn);

    std::string connection_;
    std::string target_;  // the database, without its password, for messages

    std::vector<std::unique_ptr<Writer>> writers_;
    std::atomic<std::size_t> nextWriter_{0};
    // Raised each time the watching connection reconnects after a loss: the writers'
    // connections, made before, are then likely broken too and are made anew before their next
    // use.
    std::atomic<int> epoch_{0};

    std::mutex ownMutex_;
    std::deque<OwnGroup> own_;
    std::atomic<bool> watching_{false};

    std::mutex watchMutex_;  // guards watcher_ and the thread's start and stop
    Watcher watcher_;
    std::thread watchThread_;
    int wakeFd_ = -1;  // an eventfd that stops the watching thread
    std::atomic<bool> stopWatching_{false};
};

}  // namespace score_server
