// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <thread>

#include "server/rate_limiter.h"
#include "server/score_http_server.h"
#include "server/score_service.h"
#include "server/score_store.h"

namespace window_testing {

// A score server for a window to talk to: on 127.0.0.1 at a free port, over a database in a
// folder of its own, five uploads a second, serving on a thread of its own until stop().
class WindowScoreServer {
  public:
    WindowScoreServer() {
        port_ = server_.bind("127.0.0.1", 0);
        if (port_ > 0) {
            serving_ = std::thread([this] { server_.run(); });
        }
    }
    ~WindowScoreServer() { stop(); }
    WindowScoreServer(const WindowScoreServer&) = delete;
    WindowScoreServer& operator=(const WindowScoreServer&) = delete;

    // The port it listens on; 0 when it could not bind.
    int port() const { return port_; }
    // Its address as the settings file names it: "http://127.0.0.1:<port>/".
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    void stop() {
        if (serving_.joinable()) {
            server_.stop();
            serving_.join();
        }
    }

  private:
    QTemporaryDir folder_;
    score_server::ScoreStore store_{folder_.filePath("scores.sqlite").toStdString()};
    score_server::RateLimiter uploads_{5};
    score_server::ScoreService service_{store_, uploads_};
    score_server::ScoreHttpServer server_{service_};
    int port_ = 0;
    std::thread serving_;
};

}  // namespace window_testing
