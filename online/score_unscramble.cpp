// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/score_unscramble.h"

namespace score_server {

std::optional<std::string> unscrambleScore(std::string_view scrambled) {
    constexpr std::size_t kHead = 6;  // ")8" and the four letters
    // kHead is 6, so ")8" and four letters with no score after them are refused.
    if (scrambled.size() <= kHead || scrambled.substr(0, 2) != ")8") {
        return std::nullopt;
    }
    for (std::size_t i = 2; i < kHead; ++i) {
        if (scrambled[i] < 'A' || scrambled[i] > 'O') {
            return std::nullopt;
        }
    }
    std::string score;
    const std::string_view body = scrambled.substr(kHead);
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        // Reading the body backwards restores the order, so "IKJ" gives back "120".
        score += static_cast<char>(static_cast<unsigned char>(*it) - 25);
    }
    return score;
}

}  // namespace score_server
