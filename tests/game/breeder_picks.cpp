// SPDX-License-Identifier: GPL-3.0-or-later
#include "breeder_picks.h"

#include <algorithm>

namespace game_testing {

std::vector<int> tallestInFlower(const game::GameSession& session, std::size_t count) {
    std::vector<int> slots;
    for (int s = 1; s <= 20; ++s) {
        // Slots run from 1 to 20. A green plant is left out because it does not flower.
        if (session.plantResults()[s].colour != genetics::FlowerColour::Green) {
            slots.push_back(s);
        }
    }
    // stable_sort keeps slot order among equal lengths: slots 4 and 9, both 170, stay 4 then 9.
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return session.plantResults()[a].length > session.plantResults()[b].length;
    });
    // When fewer plants flower than count, all of them are returned.
    slots.resize(std::min(count, slots.size()));
    return slots;
}

}  // namespace game_testing
