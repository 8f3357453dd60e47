// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "genetics/random_source.h"

namespace game {

// The sounds that are picked by chance, each from the program's one random source.

// A field gone all green: "sheep.wav" three times in ten; otherwise a second draw picks
// "cow.wav" or "cow2.wav" evenly.
std::string_view gameOverSound(genetics::RandomSource& random);

// A new length record: "yeahyeah.wav" or "charge.wav", evenly (one draw).
std::string_view recordCheerSound(genetics::RandomSource& random);

// A game entering the high-score list without a new length record: "cooool.wav" or
// "mp_load.wav", evenly (one draw).
std::string_view highScoreSound(genetics::RandomSource& random);

}  // namespace game
