// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/score_scramble.h"

namespace scores {

std::string scrambleScore(std::string_view score, genetics::RandomSource& random) {
    std::string out = ")8";
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>('A' + random.uniformInt(15));
    }
    for (auto it = score.rbegin(); it != score.rend(); ++it) {
        // Reversed and shifted, "120" becomes "IKJ": '0' (48) gives 'I' (73), '2' gives 'K', '1'
        // gives 'J'.
        out += static_cast<char>(static_cast<unsigned char>(*it) + 25);
    }
    return out;
}

}  // namespace scores
