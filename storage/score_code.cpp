// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/score_code.h"

#include "storage/decimal_text.h"

namespace scores {

std::optional<std::string> encodeScore(std::string_view text) {
    const std::optional<std::int32_t> value = parseInt32(text);
    if (!value) {
        return std::nullopt;
    }
    // Negative values go through the cast as two's-complement words, so only their low 29 bits
    // come back. For example, 0 encodes as 1073741823 and 1 as 1073741821, while -1 encodes as 1
    // and decodes to 536870911.
    return std::to_string(encodeScoreWord(static_cast<std::uint32_t>(*value)));
}

std::optional<std::string> decodeScore(std::string_view text) {
    const std::optional<std::int32_t> code = parseInt32(text);
    if (!code) {
        return std::nullopt;
    }
    // Decoding reverses the shifts: 1073741821 shifted left by 2 is 0xFFFFFFF4, inverted is 11,
    // and shifted right by 3 is 1.
    return std::to_string(decodeScoreWord(static_cast<std::uint32_t>(*code)));
}

}  // namespace scores
