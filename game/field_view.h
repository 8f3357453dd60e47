// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "genetics/phenotype.h"
#include "genetics/population.h"
#include "genetics/slot_array.h"

namespace game {

// Everything the window needs to draw the field of one generation: per slot 1..20 the plant's
// name and its evaluation (length, colour, defects, same family), and whether the gaps between
// families are cut into the ground line.
struct FieldView {
    genetics::SlotArray<std::string, genetics::kFieldSlots> names;
    genetics::PlantResults results;
    bool gapMarkers = true;  // false once the game has ended

    friend bool operator==(const FieldView&, const FieldView&) = default;
};

}  // namespace game
