// SPDX-License-Identifier: GPL-3.0-or-later
// The server's log lines: a level word first, one line per event, refusals summed up at most
// once a minute per reason.
#include "server/server_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using score_server::ServerLog;

// Gives the log a clock that the test moves by hand and a sink that keeps each line, so the
// minute-long summing is checked without waiting.
struct Recorded {
    std::vector<std::string> lines;
    std::chrono::steady_clock::time_point now{};
    // Declared after lines and now, so both exist before the log can call these lambdas.
    ServerLog log{[this](const std::string& line) { lines.push_back(line); },
                  [this] { return now; }};
};

TEST(ServerLog, EveryEventIsOneLineWithItsLevelFirst) {
    Recorded r;
    r.log.info("serving http://0.0.0.0:8642/");
    r.log.warning("database moved");
    // In the expected line, the newline inside the message has become a space, so the event still
    // takes one line.
    r.log.error("could not store a game: disk I/O error\nsecond line");
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "info: serving http://0.0.0.0:8642/", "warning: database moved",
                           "error: could not store a game: disk I/O error second line"}));
}

TEST(ServerLog, RefusalsAreToldAtOnceThenSummedUpOnceAMinutePerReason) {
    Recorded r;
    r.log.refused("rate limit");
    ASSERT_EQ(r.lines.size(), 1u) << "the first refusal is told at once";
    EXPECT_EQ(r.lines[0], "info: refused 1 upload in the last 0 s: rate limit");

    // Forty more refusals for the same reason, one per second, each followed by tick. None prints
    // a line, because a minute has not yet passed since the first one was told.
    for (int i = 0; i < 40; ++i) {
        r.now += 1s;
        r.log.refused("rate limit");
        r.log.tick();
    }
    // A different reason is told at once, even while rate-limit refusals are being held for their
    // summary.
    r.log.refused("bad field");
    EXPECT_EQ(r.lines.size(), 2u) << "a flood is not told line by line";
    EXPECT_EQ(r.lines[1], "info: refused 1 upload in the last 0 s: bad field");

    // The loop left the clock at 40 s, so 20 s more brings it to 60 s. Here tick writes the forty
    // refusals held since the first line.
    r.now += 20s;  // a minute after the first summary
    r.log.tick();
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2], "info: refused 40 uploads in the last 60 s: rate limit");

    r.now += 5s;
    r.log.refused("bad field");
    // flushRefusals writes what is held without waiting out the minute. Bad field was last told at
    // 40 s and it is now 65 s, hence 25 s.
    r.log.flushRefusals();
    ASSERT_EQ(r.lines.size(), 4u) << "a stop tells what is left";
    EXPECT_EQ(r.lines[3], "info: refused 1 upload in the last 25 s: bad field");
    // With nothing held, a second flush writes no line.
    r.log.flushRefusals();
    EXPECT_EQ(r.lines.size(), 4u);
}

}  // namespace
