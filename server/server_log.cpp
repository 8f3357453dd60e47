// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server_log.h"

#include <cstdio>

namespace score_server {

// The default sink flushes standard error after every line, so each event shows up at once even
// when standard error is a pipe or a file that would otherwise buffer it.
ServerLog::ServerLog()
    : ServerLog(
          [](const std::string& line) {
              std::fprintf(stderr, "%s\n", line.c_str());
              std::fflush(stderr);
          },
          [] { return std::chrono::steady_clock::now(); }) {}

ServerLog::ServerLog(Sink sink, Clock clock) : sink_(std::move(sink)), clock_(std::move(clock)) {}

void ServerLog::write(std::string_view level, std::string_view message) {
    std::string line;
    line.reserve(level.size() + 2 + message.size());
    line.append(level).append(": ");
    // One event, one line: a line break inside a message would look like a second event.
    for (const char c : message) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    sink_(line);
}

void ServerLog::info(std::string_view message) {
    const std::lock_guard lock(mutex_);
    write("info", message);
}

void ServerLog::warning(std::string_view message) {
    const std::lock_guard lock(mutex_);
    write("warning", message);
}

void ServerLog::error(std::string_view message) {
    const std::lock_guard lock(mutex_);
    write("error", message);
}

// Called only with mutex_ held, from refused, tick and flushRefusals. It reports the refusals
// pending since r.since and starts a new period at now. For example, 3 pending from 45 s ago gives
// "info: refused 3 uploads in the last 45 s: rate limit".
void ServerLog::tell(const std::string& reason, Refusals& r,
                     std::chrono::steady_clock::time_point now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - r.since).count();
    write("info", "refused " + std::to_string(r.pending) +
                      (r.pending == 1 ? " upload" : " uploads") + " in the last " +
                      std::to_string(seconds) + " s: " + reason);
    r.pending = 0;
    r.lastTold = now;
    r.told = true;
    r.since = now;
}

void ServerLog::refused(std::string_view reason) {
    const std::lock_guard lock(mutex_);
    const auto now = clock_();
    // The map's std::less<> lets find take the string_view without building a std::string. Entries
    // are never removed.
    auto it = refusals_.find(reason);
    if (it == refusals_.end()) {
        it = refusals_.emplace(std::string(reason), Refusals{}).first;
    }
    Refusals& r = it->second;
    // After a summary, a new period counts from that summary. Refusals at 10 s and 20 s after a
    // summary at 0 s are later told as 2 uploads in the last 60 s.
    if (r.pending == 0) {
        r.since = r.told ? r.lastTold : now;
    }
    ++r.pending;
    if (!r.told || now - r.lastTold >= kSummaryInterval) {
        tell(it->first, r, now);
    }
}

void ServerLog::tick() {
    const std::lock_guard lock(mutex_);
    const auto now = clock_();
    for (auto& [reason, r] : refusals_) {
        if (r.pending > 0 && now - r.lastTold >= kSummaryInterval) {
            tell(reason, r, now);
        }
    }
}

void ServerLog::flushRefusals() {
    const std::lock_guard lock(mutex_);
    const auto now = clock_();
    for (auto& [reason, r] : refusals_) {
        // Tells these regardless of the interval, so no count is lost when the server stops.
        if (r.pending > 0) {
            tell(reason, r, now);
        }
    }
}

}  // namespace score_server
