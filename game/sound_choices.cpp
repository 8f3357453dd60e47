// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sound_choices.h"

namespace game {

// Each cow sound comes out 0.7 x 0.5 = 35% of the time. The second draw is taken only when
// sheep.wav was not picked.
std::string_view gameOverSound(genetics::RandomSource& random) {
    if (random.uniformReal() < 0.3) {
        return "sheep.wav";
    }
    return random.uniformReal() < 0.5 ? "cow.wav" : "cow2.wav";
}

std::string_view recordCheerSound(genetics::RandomSource& random) {
    // A draw of exactly 0.5 picks yeahyeah.wav.
    return random.uniformReal() >= 0.5 ? "yeahyeah.wav" : "charge.wav";
}

std::string_view highScoreSound(genetics::RandomSource& random) {
    return random.uniformReal() < 0.5 ? "cooool.wav" : "mp_load.wav";
}

}  // namespace game
