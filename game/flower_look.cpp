// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/flower_look.h"

namespace game {

FlowerLook ordinaryFlowerLook(genetics::FlowerColour colour) {
    return {genetics::colourRgb(colour), FlowerMark::Disc, colour == genetics::FlowerColour::Green};
}

// The palette keeps each colour's name recognisable (a blue-green, a dark crimson, a golden
// yellow, a burnt orange) and spreads the four over lightness as well as hue, since lightness
// is what all three kinds of colour blindness leave intact.
FlowerLook colourBlindSafeFlowerLook(genetics::FlowerColour colour) {
    switch (colour) {
        case genetics::FlowerColour::Green:
            return {{0, 150, 120}, FlowerMark::Ring, false};
        case genetics::FlowerColour::Red:
            return {{100, 0, 20}, FlowerMark::Disc, false};
        case genetics::FlowerColour::Yellow:
            return {{255, 200, 0}, FlowerMark::Square, false};
        case genetics::FlowerColour::Orange:
            return {{180, 85, 0}, FlowerMark::Diamond, false};
    }
    return {{0, 150, 120}, FlowerMark::Ring, false};
}

}  // namespace game
