// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The score server's log: one line per event on standard error, a level word first ("info",
// "warning", "error"), no colours, so that the journal (or a terminal, or a file) reads it as
// it stands. Names of players never appear below the warning level.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace score_server {

class ServerLog {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sink = std::function<void(const std::string& line)>;

    // Writes to standard error, on the steady clock.
    ServerLog();
    // Writes each line (without its newline) to sink, with the time from clock: for tests.
    ServerLog(Sink sink, Clock clock);

    void info(std::string_view message);
    void warning(std::string_view message);
    void error(std::string_view message);

    // One upload refused for reason (a short phrase such as "rate limit" or "bad field"). The
    // refusals are told as a summary, at most once a minute per reason: "info: refused N
    // uploads in the last M s: <reason>". The first refusal of a reason after a quiet minute is
    // told at once.
    void refused(std::string_view reason);
    // Tells the refusals not told yet of every reason whose last summary is a minute old; the
    // server calls it now and then (every few seconds), so a burst is told within a minute.
    void tick();
    // Tells every refusal not told yet (at a stop).
    void flushRefusals();

    // The interval between two summaries of one reason.
    static constexpr std::chrono::seconds kSummaryInterval{60};

  private:
    struct Refusals {
        std::int64_t pending = 0;
        std::chrono::steady_clock::time_point since{};
        std::chrono::steady_clock::time_point lastTold{};
        bool told = false;
    };
    void write(std::string_view level, std::string_view message);
    void tell(const std::string& reason, Refusals& r, std::chrono::steady_clock::time_point now);

    Sink sink_;
    Clock clock_;
    std::mutex mutex_;
    std::map<std::string, Refusals, std::less<>> refusals_;
};

}  // namespace score_server
