// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a stored score: decoding never fails, gives a score in the range the file can
// hold, and agrees with the plain reading of the number.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "storage/decimal_text.h"
#include "storage/score_code.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A slow, obviously right reading of the decimal text of a signed 32-bit integer.
std::optional<std::int64_t> reference(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    while (text.size() > 1 && text[0] == '0') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int64_t> expected = reference(text);
    const std::optional<std::int32_t> parsed = scores::parseInt32(text);
    require(parsed.has_value() == expected.has_value());

    const std::optional<std::string> decoded = scores::decodeScore(text);
    require(decoded.has_value() == expected.has_value());
    if (!decoded) {
        require(!scores::encodeScore(text).has_value());
        return 0;
    }
    require(*parsed == *expected);
    const std::uint32_t word = scores::decodeScoreWord(static_cast<std::uint32_t>(*parsed));
    require(*decoded == std::to_string(word));
    require(word <= static_cast<std::uint32_t>(scores::kLargestStoredScore));

    // Encoding the decoded score and decoding again gives the same score.
    const std::optional<std::string> encoded = scores::encodeScore(*decoded);
    require(encoded.has_value());
    require(scores::decodeScore(*encoded) == decoded);
    return 0;
}
