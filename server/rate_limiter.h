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
