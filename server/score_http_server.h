#pragma once

#include <memory>
#include <string>

#include "server/score_service.h"

namespace score_server {

// The HTTP side of the score server: GET /upload_score.php and GET /thehighscore.php on a
// cpp-httplib server. Requests are bounded: the target to kMaxTargetBytes, a body to
// kMaxBodyBytes, reading and writing to a few seconds each. Up to kWorkers connections are
// served at once, and up to kListenBacklog more wait to be accepted.
class ScoreHttpServer {
  public:
    static constexpr std::size_t kMaxTargetBytes = 2048;
    static constexpr std::size_t kMaxBodyBytes = 1024;
    static constexpr int kListenBacklog = 1024;
    static constexpr std::size_t kWorkers = 128;

    explicit ScoreHttpServer(ScoreService& service);
    ~ScoreHttpServer();
    ScoreHttpServer(const ScoreHttpServer&) = delete;
    ScoreHttpServer& operator=(const ScoreHttpServer&) = delete;

    // Binds to address and port (port 0: a free port). Returns the port, or -1 when the
    // address cannot be bound.
    int bind(const std::string& address, int port);

    // Serves until stop(); requests under way are answered before it returns.
    bool run();

    // Stops serving; callable from any thread, before or during run().
    void stop();

    bool isRunning() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace score_server
