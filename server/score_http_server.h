// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/client_address.h"
#include "server/request_reader.h"
#include "server/score_service.h"

namespace score_server {

class ClassPages;

// The HTTP/1.1 side of the score server: GET (or HEAD) /upload_score.php, /thehighscore.php and
// the class pages (/class/...),
// event-driven on Boost.Asio, one thread per core, each serving its share of the connections.
//
// Requests are read with RequestReader's bounds (414, 431, 413, 400: answered, then the
// connection is closed). Further bounds, per connection:
// - a request must be whole within kRequestDeadline of its first byte (else 408 and closed);
// - a kept-alive connection may wait kIdleLimit for its next request (then it is closed);
// - an answer must be taken by the client within kWriteDeadline (else the connection is
//   closed);
// - requests sent together (pipelined) are answered one after the other, in order.
// At most maxConnections() connections are open at once: with one more, the connection that
// has gone longest without a whole request is closed to make room (an upload being stored or an
// answer being written is never cut).
class ScoreHttpServer {
  public:
    static constexpr std::size_t kMaxTargetBytes = RequestReader::kMaxTargetBytes;
    static constexpr std::size_t kMaxBodyBytes = RequestReader::kMaxBodyBytes;
    static constexpr int kListenBacklog = 1024;
    static constexpr std::chrono::seconds kRequestDeadline{10};
    static constexpr std::chrono::seconds kIdleLimit{5};
    static constexpr std::chrono::seconds kWriteDeadline{10};

    // The time bounds and the most connections open at once (0: the process's limit of open
    // files, less a reserve for the database and the rest).
    struct Limits {
        std::chrono::milliseconds requestDeadline = kRequestDeadline;
        std::chrono::milliseconds idleLimit = kIdleLimit;
        std::chrono::milliseconds writeDeadline = kWriteDeadline;
        std::size_t maxConnections = 0;
    };

    explicit ScoreHttpServer(ScoreService& service) : ScoreHttpServer(service, Limits{}) {}
    ScoreHttpServer(ScoreService& service, const Limits& limits);
    ~ScoreHttpServer();
    ScoreHttpServer(const ScoreHttpServer&) = delete;
    ScoreHttpServer& operator=(const ScoreHttpServer&) = delete;

    // Binds to address and port (port 0: a free port). Returns the port, or -1 when the
    // address cannot be bound.
    int bind(const std::string& address, int port);

    // Before run(): the proxies whose X-Forwarded-For names the client (none by default).
    void trustProxies(const TrustedProxies& proxies);
    // Before run(): serves the class pages (/class/...) too; without, they are 404.
    void serveClassPages(ClassPages& pages);

    // Serves until stop(); uploads under way are stored and answered before it returns.
    bool run();

    // Stops serving; callable from any thread, before or during run().
    void stop();

    bool isRunning() const;

    // The most connections open at once.
    std::size_t maxConnections() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Raises the process's soft limit of open files to its hard limit; returns the new soft limit.
std::size_t raiseOpenFileLimit();

}  // namespace score_server
