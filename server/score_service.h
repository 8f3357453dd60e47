// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/game_store.h"
#include "server/rate_limiter.h"
#include "server/score_store.h"  // the default store, for the users of the service
#include "server/server_log.h"

namespace score_server {

// What a handler answers.
struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
};

// The two pages of the score server, apart from the transport.
//
// The lists are answered from memory: the best game of each level of each class code is read
// from the store once, when the service is made, and renewed after each stored game, so a list
// touches no database. Games stored by other processes on the same database reach the lists
// through the store's watch() (PostgreSQL); on SQLite every game must reach the store through
// this service.
//
// Uploads handed over with a completion are stored by writer threads of the service's own (as
// many as the store's writers(): one for SQLite): a writer takes every upload waiting, stores
// them in one transaction (one sync of the disk for the group), renews the lists and then calls
// each completion. Destroying the service stores and answers what is waiting first.
class ScoreService {
  public:
    ScoreService(GameStore& store, RateLimiter& uploads);
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    // Tells log of every refused upload (summed up) and every failed store (at once). Before
    // the first upload; none by default.
    void setLog(ServerLog* log) { log_ = log; }

    // upload_score.php: query is the raw query text of the request, client the caller's
    // address. Stores a valid entry and answers a short HTML page saying what was stored (200),
    // what was wrong (400), that the client sends too fast (429), that the database is out of
    // reach for now (503) or that storing failed (500). A failure is logged on standard error
    // ("error: ...", at most one line a second with the number of uploads it cost).
    HttpAnswer upload(std::string_view query, const std::string& client);

    // The same, answered through done: at once (on this thread) for a refused upload, else on
    // the writer thread once the entry is on disk or storing failed.
    using Completion = std::function<void(HttpAnswer)>;
    void upload(std::string_view query, const std::string& client, Completion done);

    // thehighscore.php: plain text, a heading line, then one line per level 1..3 with the best
    // entry (score, name, length, date), an empty line for a level without entries. query is
    // the raw query text: with "code=..." the entries of games played with that class challenge
    // code (400 for a code that is not one), otherwise those played without a code.
    HttpAnswer list(std::string_view query = {});

    // Reads the lists from the store again, after games were removed or stored by someone else
    // (the teacher's reset, another process). Throws StoreError.
    void reloadLists();

    // The same answer, shared: the one kept in memory for a code with games.
    std::shared_ptr<const HttpAnswer> sharedList(std::string_view query = {});

  private:
    // What the list of one code shows, and its answer.
    struct Board {
        std::array<std::optional<ScoreEntry>, 3> best;
        std::shared_ptr<const HttpAnswer> answer;
    };
    struct Pending {
        GameStore::Upload upload;
        Completion done;
    };
    // The entry to store, or the refusal.
    struct Checked {
        std::optional<HttpAnswer> refusal;
        ScoreEntry entry;
    };
    Checked check(std::string_view query, const std::string& client);
    // The boards after the entries (with their ids); whole: the entries are all the best.
    void note(const std::vector<ScoreEntry>& entries, bool whole);
    void logFailure(std::size_t uploads, const std::string& what);
    void writeLoop();

    GameStore& store_;
    RateLimiter& uploads_;
    ServerLog* log_ = nullptr;

    std::mutex boardsMutex_;
    std::unordered_map<std::string, Board> boards_;  // by code, for the codes with games
    std::shared_ptr<const HttpAnswer> emptyPlainList_;

    std::mutex pendingMutex_;
    std::condition_variable pendingChanged_;
    std::vector<Pending> pending_;
    bool closing_ = false;
    std::vector<std::thread> writers_;

    // The log of failed groups.
    std::mutex failureLogMutex_;
    std::chrono::steady_clock::time_point lastFailureLog_{};
    std::size_t unloggedFailures_ = 0;
};

// The list line of one entry.
std::string listLine(const ScoreEntry& entry);

// text with "&", "<", ">", '"' and "'" as HTML character references.
std::string escapeHtml(std::string_view text);

}  // namespace score_server
