// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "genetics/phenotype.h"

namespace testing_support {

// A flower colour as one letter in a golden text: g, r, y or o.
inline const char* colourLetter(genetics::FlowerColour c) {
    switch (c) {
        case genetics::FlowerColour::Green:
            return "g";
        case genetics::FlowerColour::Red:
            return "r";
        case genetics::FlowerColour::Yellow:
            return "y";
        case genetics::FlowerColour::Orange:
            return "o";
    }
    return "?";
}

}  // namespace testing_support
