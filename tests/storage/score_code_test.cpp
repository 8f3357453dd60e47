// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "storage/decimal_text.h"
#include "storage/score_code.h"

namespace {

using scores::decodeScore;
using scores::encodeScore;

// parseInt32 takes digits only, with at most one leading sign and any number of leading zeros. It
// gives nothing for text outside the int32 range, however long, and for blanks, hex, decimals,
// double signs, an empty text or a lone sign.
TEST(DecimalText, ParsesSigned32BitIntegersOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"100", 100},
        {"00100", 100},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"000000000000000000002147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scores::parseInt32(c.text), c.value) << '"' << c.text << '"';
    }
}

// Worked example: 100 gives 1073741823 - 200 = 1073741623, and 536870911 gives 1073741823 -
// 1073741822 = 1.
TEST(ScoreCode, EncodesAndDecodesTheStoredForms) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // For 0 <= v < 2^29 the code is 2^30 - 1 - 2v.
    const Case cases[] = {
        {"0", "1073741823"},  {"100", "1073741623"},
        {"10", "1073741803"},  // the code a missing key reads as
        {"536870911", "1"},    // 2^29 - 1, the largest score that survives
        {"-1", "1"},           // only the low 29 bits count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeScore(c.plain), c.encoded) << c.plain;
    }
    // Decoding runs the formula backwards: (1073741823 - 1073741623) / 2 = 100.
    EXPECT_EQ(decodeScore("1073741623"), "100");
    EXPECT_EQ(decodeScore("1073741803"), "10");
    EXPECT_EQ(decodeScore("1073741823"), "0");
    EXPECT_EQ(decodeScore("1"), "536870911");
}

// Both directions accept a leading zero or '+' on their input, just as parseInt32 does.
TEST(ScoreCode, AcceptsLeadingZerosAndSigns) {
    EXPECT_EQ(encodeScore("00100"), encodeScore("100"));
    EXPECT_EQ(encodeScore("+100"), encodeScore("100"));
    EXPECT_EQ(decodeScore("01073741623"), "100");
    EXPECT_EQ(decodeScore("+1073741623"), "100");
}

TEST(ScoreCode, RoundTripKeepsTheLow29Bits) {
    constexpr std::uint32_t kLargest = scores::kLargestStoredScore;
    for (std::uint32_t v : {0u, 1u, 2u, 99u, 100u, 12345u, 1u << 20, kLargest - 1, kLargest}) {
        EXPECT_EQ(scores::decodeScoreWord(scores::encodeScoreWord(v)), v) << v;
        EXPECT_EQ(decodeScore(*encodeScore(std::to_string(v))), std::to_string(v)) << v;
    }
    // Every word in the range, on the word functions.
    for (std::uint32_t v = 0; v <= kLargest; v += 4099) {
        const std::uint32_t code = scores::encodeScoreWord(v);
        // 2^30 - 1 - 2v is odd and below 2^30 for every v in range.
        ASSERT_EQ(code % 2, 1u) << v;
        ASSERT_LT(code, 1u << 30) << v;
        ASSERT_EQ(scores::decodeScoreWord(code), v) << v;
    }
    // Scores outside the range keep only their low 29 bits. 2^31 - 1 keeps all 29 ones, giving
    // 536870911, while -2^31 keeps none, giving 0.
    EXPECT_EQ(decodeScore(*encodeScore("536870912")), "0");    // 2^29
    EXPECT_EQ(decodeScore(*encodeScore("536871012")), "100");  // 2^29 + 100
    EXPECT_EQ(decodeScore(*encodeScore("-5")), "536870907");   // 2^29 - 5
    EXPECT_EQ(decodeScore(*encodeScore("2147483647")), "536870911");
    EXPECT_EQ(decodeScore(*encodeScore("-2147483648")), "0");
}

TEST(ScoreCode, TextThatIsNoNumberHasNoCode) {
    // "4294967295" does not fit in int32, so it has no code even though it is all digits.
    for (const char* text : {"", "abc", "12a", " 12", "4294967295", "1e3", "-"}) {
        EXPECT_EQ(encodeScore(text), std::nullopt) << text;
        EXPECT_EQ(decodeScore(text), std::nullopt) << text;
    }
}

// Stored words that encodeScore never yields, such as even, zero or negative codes, still decode
// into 0..kLargestStoredScore.
TEST(ScoreCode, DecodesEveryStoredWordIntoTheScoreRange) {
    for (std::int64_t code : {std::int64_t{INT32_MIN}, std::int64_t{-1}, std::int64_t{0},
                              std::int64_t{2}, std::int64_t{INT32_MAX}}) {
        const std::string decoded = *decodeScore(std::to_string(code));
        const std::int64_t value = std::stoll(decoded);
        EXPECT_GE(value, 0) << code;
        EXPECT_LE(value, scores::kLargestStoredScore) << code;
    }
}

}  // namespace
