// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "genetics/seeded_random.h"
#include "support/scripted_random.h"

namespace {

using genetics::SeededRandom;

// One seed gives the same draws on every platform: these values are pinned.
TEST(SeededRandom, PinnedSequence) {
    // These pinned values expose any change to the generator or its seeding.
    SeededRandom random(12345);
    EXPECT_EQ(random.next(), 13720838825685603483ULL);
    EXPECT_EQ(random.next(), 2398916695208396998ULL);
    // A fresh generator with the same seed starts the sequence again, so the integers are reduced
    // from the same raw draws.
    SeededRandom draws(12345);
    std::array<int, 6> ints{};
    for (int& v : ints) {
        v = draws.uniformInt(20);
    }
    EXPECT_EQ(ints, (std::array<int, 6>{14, 2, 19, 0, 11, 0}));
    EXPECT_DOUBLE_EQ(draws.uniformReal(), 0.15977730227725195);
}

TEST(SeededRandom, DrawsStayInRange) {
    SeededRandom random(99);
    for (int i = 0; i < 100000; ++i) {
        // Bounds cycle through 1 to 37, so each bound, including 1, is tried many times.
        const int n = 1 + i % 37;
        const int v = random.uniformInt(n);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, n);
        const double u = random.uniformReal();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_EQ(random.uniformInt(1), 0);
    // A bound of 0 throws instead of returning.
    EXPECT_THROW(random.uniformInt(0), std::invalid_argument);
}

TEST(SeededRandom, IntegersAreUniform) {
    SeededRandom random(2026);
    constexpr int kDraws = 200000;
    std::array<int, 20> counts{};
    for (int i = 0; i < kDraws; ++i) {
        ++counts[static_cast<std::size_t>(random.uniformInt(20))];
    }
    const double expected = kDraws / 20.0;
    // The binomial standard deviation of one bin is sqrt(200000·0.05·0.95) ≈ 97.5, so counts may
    // lie within about 487 of 10000.
    const double sd = std::sqrt(kDraws * (1.0 / 20) * (19.0 / 20));
    for (int c : counts) {
        EXPECT_NEAR(c, expected, 5 * sd);
    }
}

// Each block fails once: taking an integer where a real was scripted, drawing from an empty
// script, leaving a scripted draw untaken (reported when r is destroyed at the block's end), and
// drawing with a range other than the scripted one.
TEST(ScriptedRandomTest, FailsOnTheWrongKindTooManyOrTooFewDraws) {
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedRandom r;
            r.real(0.5);
            r.uniformInt(2);
        },
        "where a real was scripted");
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedRandom r;
            r.uniformReal();
        },
        "past the end");
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedRandom r;
            r.integer(2, 1).integer(2, 0);
            r.uniformInt(2);
        },
        "never taken");
    EXPECT_NONFATAL_FAILURE(
        {
            testing_support::ScriptedRandom r;
            r.integer(20, 1);
            r.uniformInt(2);
        },
        "wrong range");
}

}  // namespace
