// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/score_board.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace game {

// An empty or all-blank text gives 0; " +42 " gives 42, while "12a" and "+-5" give 0.
int cellNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // A leading '+' is dropped by hand, since from_chars reads only a minus sign; a second sign
    // after it is refused.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return 0;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Values beyond the 32-bit range report an error and count as 0, as does any text left unread.
    if (error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return value;
}

int ScoreBoard::lowestScore() const {
    return cellNumber(cell(1, 10));
}

int ScoreBoard::largestLength() const {
    int largest = 0;
    // Starting from 0 keeps the result at least 0, even when every cell is negative or empty.
    for (int row = 1; row <= 10; ++row) {
        largest = std::max(largest, cellNumber(cell(2, row)));
    }
    return largest;
}

}  // namespace game
