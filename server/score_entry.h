// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace score_server {

// One game as the server keeps it.
struct ScoreEntry {
    int level = 0;   // 1..3
    int score = 0;   // 0..2^29 - 1
    int length = 0;  // mean plant length, -1000..1000
    std::string name;
    std::string date;       // as the player's game wrote it
    std::string code = {};  // the class challenge code the game was played with; none: empty
    std::int64_t id = 0;    // given by the store (ascending in the order of storing); 0: not stored
};

}  // namespace score_server
