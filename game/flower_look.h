// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "genetics/phenotype.h"

namespace game {

// The shape of a flower dot on the field.
enum class FlowerMark {
    Disc,     // a filled circle: every flower of the ordinary field
    Ring,     // an outline circle
    Square,   // a filled square
    Diamond,  // a filled diamond
};

// How the flowers of one colour are drawn: their colour, their shape, and whether their twig
// dots are the smaller ones of the plain (green) plant.
struct FlowerLook {
    genetics::Rgb colour;
    FlowerMark mark;
    bool plain;
};

// The ordinary field: the flower colour's own RGB, every dot a disc.
FlowerLook ordinaryFlowerLook(genetics::FlowerColour colour);

// The colour-blind-safe field: every colour carries a shape of its own (green a ring, red a
// disc, yellow a square, orange a diamond), in a palette whose four colours stay far apart
// under protanopia, deuteranopia and tritanopia as well as for normal colour vision. Every dot
// has the field's full dot size, five pixels: a ring one pixel smaller would be a square.
FlowerLook colourBlindSafeFlowerLook(genetics::FlowerColour colour);

inline FlowerLook flowerLook(genetics::FlowerColour colour, bool colourBlindSafe) {
    return colourBlindSafe ? colourBlindSafeFlowerLook(colour) : ordinaryFlowerLook(colour);
}

}  // namespace game
