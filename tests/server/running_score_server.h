// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

#include "server/score_http_server.h"
#include "server/score_store.h"

namespace score_testing {

// A score server on 127.0.0.1 at a free port, over a store in memory, running on a thread of its
// own for the length of a test.
class RunningScoreServer : public testing::Test {
  protected:
    // perSecond uploads a client may make; by the fixture's clock now_ (which stands still until
    // a test moves it) when manualClock, else by the real clock.
    // limits: the transport's bounds, the server's own unless a test needs shorter ones.
    explicit RunningScoreServer(int perSecond, bool manualClock = true,
                                score_server::ScoreHttpServer::Limits limits = {})
        : uploads_(perSecond, manualClock
                                  ? std::function<Clock::time_point()>([this] { return now_; })
                                  : std::function<Clock::time_point()>(Clock::now)),
          server_(service_, limits) {}

    void SetUp() override {
        port_ = server_.bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.run(); });
    }
    void TearDown() override {
        server_.stop();
        thread_.join();
    }
    // A client of the running server that gives up after five seconds.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        return c;
    }

    using Clock = score_server::RateLimiter::Clock;
    Clock::time_point now_{};
    score_server::ScoreStore store_{":memory:"};
    score_server::RateLimiter uploads_;
    score_server::ScoreService service_{store_, uploads_};
    score_server::ScoreHttpServer server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace score_testing
