// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/rate_limiter.h"

#include <algorithm>

namespace score_server {

// A rate below 1 is raised to 1.
RateLimiter::RateLimiter(int perSecond, std::function<Clock::time_point()> now)
    : perSecond_(std::max(perSecond, 1)), now_(std::move(now)) {}

// Token bucket: a new client starts full with perSecond tokens, refills at perSecond a second up
// to that cap, and each allowed call spends one. With perSecond 2, two calls at once pass, a third
// is refused, and one passes again 0.5 s later.
bool RateLimiter::allow(const std::string& client) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = now_();
    if (buckets_.size() >= kMaxRememberedClients) {
        forgetFullBuckets(now);
        if (buckets_.size() >= kMaxRememberedClients) {
            buckets_.clear();  // a flood of addresses: memory stays bounded
        }
    }
    auto [it, added] = buckets_.try_emplace(client, Bucket{double(perSecond_), now});
    Bucket& bucket = it->second;
    if (!added) {
        const std::chrono::duration<double> elapsed = now - bucket.last;
        bucket.tokens = std::min<double>(
            perSecond_, bucket.tokens + std::max(0.0, elapsed.count()) * perSecond_);
        // If the clock goes back, no tokens are added and last does not move back.
        bucket.last = std::max(bucket.last, now);
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::rememberedClients() {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

// A bucket that would be full by now acts like a new one, so dropping it changes no answer.
void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& item) {
        const std::chrono::duration<double> elapsed = now - item.second.last;
        return item.second.tokens + elapsed.count() * perSecond_ >= perSecond_;
    });
}

}  // namespace score_server
