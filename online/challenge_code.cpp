// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/challenge_code.h"

namespace game {
namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Blanks are trimmed before the length check, so "  x7q\n" passes and becomes "X7Q", while
// thirteen valid characters fail before any of them is looked at.
std::optional<std::string> normaliseChallengeCode(std::string_view text) {
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.size() > kChallengeCodeLength) {
        return std::nullopt;
    }
    std::string code;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') {
            // The range tests are plain ASCII, so any other byte, including each byte of a UTF-8
            // letter, ends in nullopt.
            code += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            code += c;
        } else {
            return std::nullopt;
        }
    }
    return code;
}

// An empty code skips the loop and gives the offset basis unchanged.
std::uint64_t challengeSeed(std::string_view normalisedCode) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : normalisedCode) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace game
