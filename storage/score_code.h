// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

// Scores are kept in the settings file in a lightly disguised form: shifted, inverted and
// shifted back on a 32-bit word. Only the lowest 29 bits of a score survive the round trip, so
// 0..kLargestStoredScore is the range of scores the file can hold.
inline constexpr std::int32_t kLargestStoredScore = (1 << 29) - 1;

// On the 32-bit word: (~(value << 3)) >> 2, always odd and at most 2^30 - 1.
constexpr std::uint32_t encodeScoreWord(std::uint32_t value) {
    return ~(value << 3) >> 2;
}

// On the 32-bit word: (~(code << 2)) >> 3, at most 2^29 - 1.
constexpr std::uint32_t decodeScoreWord(std::uint32_t code) {
    return ~(code << 2) >> 3;
}

// The encoded form of a score given as the decimal text of a signed 32-bit integer (optional
// sign, leading zeros allowed: "00100" and "100" encode alike), as unsigned decimal text.
// Empty when the text is not such a number.
std::optional<std::string> encodeScore(std::string_view text);

// The score that an encoded text stands for, as decimal text. Empty when the text is not the
// decimal text of a signed 32-bit integer; callers then count the score as 0.
std::optional<std::string> decodeScore(std::string_view text);

}  // namespace scores
