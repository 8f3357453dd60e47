// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace score_server {

// Lets each client make at most perSecond requests in any second on average, with bursts of
// up to perSecond: a bucket of perSecond tokens per client address, refilled continuously.
// Safe to use from several threads.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(int perSecond, std::function<Clock::time_point()> now = Clock::now);

    // Takes one token of client's bucket; false when it is empty.
    bool allow(const std::string& client);

    int perSecond() const { return perSecond_; }

    // Above this many remembered clients, those whose bucket has filled up again are forgotten
    // (all of them when that is not enough): a flood of addresses keeps the memory bounded.
    static constexpr std::size_t kMaxRememberedClients = 4096;
    // How many clients it remembers now.
    std::size_t rememberedClients();

  private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void forgetFullBuckets(Clock::time_point now);

    const int perSecond_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace score_server
