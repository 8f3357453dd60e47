// SPDX-License-Identifier: GPL-3.0-or-later
// The player's selection of plants on the field.
#include "game/field_slot.h"
#include "game/game_session.h"

namespace game {

void GameSession::toggleSelection(int x) {
    // The slot under x is checked by toggleSlot, which ignores any slot outside 1..kFieldSlots.
    toggleSlot(slotAtX(x));
}

void GameSession::toggleSlot(int slot) {
    // From generation 5 on, the selection no longer changes.
    if (generation_ >= 5) {
        return;  // the game has ended
    }
    if (slot < 1 || slot > genetics::kFieldSlots) {
        return;
    }
    handle(Handler::Other, [this, slot] {
        // selected_ is indexed by slot from 1. The count moves with each flip, so it stays equal
        // to the number of true flags.
        selected_[slot] = !selected_[slot];
        selectedCount_ += selected_[slot] ? 1 : -1;
        ui().drawMarker(slot, selected_[slot]);
        ui().setText(WindowText::Panel3, std::to_string(selectedCount_) + line(49));
    });
}

// Resets the flags, the count and the markers, but does not touch the panel text or check the
// enabled controls; callers update Panel3 themselves.
void GameSession::clearSelection() {
    for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
        selected_[slot] = false;
        ui().drawMarker(slot, false);
    }
    selectedCount_ = 0;
}

void GameSession::selectAll() {
    if (!controls_.selectAllEnabled) {
        return;
    }
    handle(Handler::Other, [this] {
        // Clearing first brings the count and the markers to a known state before every slot is
        // set.
        clearSelection();
        for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
            selected_[slot] = true;
            ui().drawMarker(slot, true);
        }
        selectedCount_ = genetics::kFieldSlots;
        ui().setText(WindowText::Panel3, std::to_string(selectedCount_) + line(35));
    });
}

void GameSession::clearSelectionClick() {
    if (!controls_.clearSelectionEnabled) {
        return;
    }
    handle(Handler::Other, [this] {
        clearSelection();
        ui().setText(WindowText::Panel3, std::to_string(selectedCount_) + line(35));
    });
}

}  // namespace game
