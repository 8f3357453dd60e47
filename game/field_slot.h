// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace game {

// The field slot (1..20) that a click at x pixels on the field surface falls into, or 0 when
// it is outside every slot. Slot s is centred on x = 25 s and takes x from 25 s - 12 to
// 25 s + 12.
int slotAtX(int x);

}  // namespace game
