// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/rate_limiter.h"

#include <gtest/gtest.h>

namespace {

using score_server::RateLimiter;
using namespace std::chrono_literals;

TEST(RateLimiter, AllowsABurstOfTheRateThenRefillsOverTime) {
    RateLimiter::Clock::time_point now{};
    RateLimiter limiter(5, [&] { return now; });
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(limiter.allow("10.0.0.1")) << i;
    }
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    EXPECT_TRUE(limiter.allow("10.0.0.2"));  // every client has its own allowance

    now += 199ms;
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    now += 2ms;  // a fifth of a second gives one more
    EXPECT_TRUE(limiter.allow("10.0.0.1"));
    EXPECT_FALSE(limiter.allow("10.0.0.1"));

    now += 10s;  // a long pause refills the burst, not more
    int allowed = 0;
    for (int i = 0; i < 20; ++i) {
        allowed += limiter.allow("10.0.0.1") ? 1 : 0;
    }
    EXPECT_EQ(allowed, 5);
}

TEST(RateLimiter, HoldsTheRateUnderASteadyStream) {
    RateLimiter::Clock::time_point now{};
    RateLimiter limiter(2, [&] { return now; });
    int allowed = 0;
    for (int i = 0; i < 1000; ++i) {  // 100 requests a second for 10 s
        allowed += limiter.allow("c") ? 1 : 0;
        now += 10ms;
    }
    EXPECT_GE(allowed, 20);
    EXPECT_LE(allowed, 22);  // 2 a second plus the first burst
}

TEST(RateLimiter, AFloodOfDistinctAddressesAtOneInstantStaysWithinTheBound) {
    RateLimiter::Clock::time_point now{};
    RateLimiter limiter(5, [&] { return now; });
    std::size_t most = 0;
    for (int i = 0; i < 10000; ++i) {
        EXPECT_TRUE(limiter.allow("10." + std::to_string(i / 65536) + "." +
                                  std::to_string(i / 256 % 256) + "." + std::to_string(i % 256)));
        most = std::max(most, limiter.rememberedClients());
    }
    EXPECT_LE(most, RateLimiter::kMaxRememberedClients);
    EXPECT_GT(most, RateLimiter::kMaxRememberedClients / 2) << "it does remember clients";
}

}  // namespace
