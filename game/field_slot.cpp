// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/field_slot.h"

#include "genetics/phenotype.h"
#include "genetics/population.h"

namespace game {

int slotAtX(int x) {
    // Rounds to the nearest slot centre: x = 312 gives 12.48, slot 12; x = 12 gives 0.48, slot 0,
    // outside.
    const int slot = genetics::roundHalfEven(x / 25.0);
    return slot >= 1 && slot <= genetics::kFieldSlots ? slot : 0;
}

}  // namespace game
