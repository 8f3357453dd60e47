// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A class challenge code: up to twelve letters A-Z and digits, upper-case. While one is set,
// every game starts from a random source seeded by the code, so that everyone who plays with
// the same code breeds from the same starting field and, selecting the same plants, gets the
// same offspring and the same score.
inline constexpr std::size_t kChallengeCodeLength = 12;

// The code as kept and shown: blanks around it removed, letters upper-case. Empty means no
// code. nullopt when the text holds anything but ASCII letters and digits (after the blanks
// around it are removed) or more than kChallengeCodeLength of them.
std::optional<std::string> normaliseChallengeCode(std::string_view text);

// The seed of a normalised code: FNV-1a over its bytes (64 bits: offset basis
// 14695981039346656037, prime 1099511628211). Fixed forever: changing it changes every class's
// games.
std::uint64_t challengeSeed(std::string_view normalisedCode);

}  // namespace game
