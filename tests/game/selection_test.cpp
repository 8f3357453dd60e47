// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "game/field_slot.h"
#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

// Slot n covers x from 25n - 12 to 25n + 12. Slot 1 spans 13 to 37 and slot 20 spans 488 to 512.
// Any x of 12 or less, or 513 or more, is slot 0.
TEST(FieldSlot, EachSlotTakesTwelvePixelsEitherSideOfItsCentre) {
    const std::vector<std::pair<int, int>> cases = {
        {-30, 0}, {0, 0},    {12, 0},   {13, 1},   {25, 1},  {37, 1},  {38, 2},
        {50, 2},  {487, 19}, {488, 20}, {512, 20}, {513, 0}, {584, 0},
    };
    for (const auto& [x, slot] : cases) {
        EXPECT_EQ(game::slotAtX(x), slot) << "x = " << x;
    }
}

class SelectionTest : public SessionTest {
  protected:
    // Each test starts on a fresh red field with the start's log discarded, so later logs hold
    // only the test's own calls.
    void SetUp() override {
        startRedField();
        ui.take();
    }
};

TEST_F(SelectionTest, AClickTogglesTheSlotUnderIt) {
    struct Case {
        int x;
        int slot;  // 0: nothing happens
    };
    // Each x is at the edge of a slot's range or just outside it. A click inside selects the slot
    // and the status line shows 1, a second click at the same x deselects it and shows 0, and a
    // click outside logs nothing.
    for (const Case c :
         {Case{12, 0}, Case{13, 1}, Case{37, 1}, Case{38, 2}, Case{512, 20}, Case{513, 0}}) {
        session.toggleSelection(c.x);
        if (c.slot == 0) {
            EXPECT_TRUE(ui.take().empty()) << "x = " << c.x;
            EXPECT_EQ(session.selectedCount(), 0);
            continue;
        }
        EXPECT_EQ(ui.take(), (Log{"marker " + std::to_string(c.slot) + " on", "Panel3 = 1L49"}))
            << "x = " << c.x;
        EXPECT_TRUE(session.isSelected(c.slot));
        session.toggleSelection(c.x);  // and off again
        EXPECT_EQ(ui.take(), (Log{"marker " + std::to_string(c.slot) + " off", "Panel3 = 0L49"}));
        EXPECT_FALSE(session.isSelected(c.slot));
    }
}

// Whatever draws the field again (the redraw button, a box or dialog closed over it, a
// language change) draws the selection in force over it: the field agrees with the flags and
// the status line, and a click on a plant that looks unselected selects it.
TEST_F(SelectionTest, ADrawnFieldShowsTheSelectionInForce) {
    session.toggleSlot(3);
    session.toggleSlot(9);
    ui.take();
    // Pass 0 uses redrawField and pass 1 uses refreshField. In both, the selected markers are
    // drawn right after the field in slot order, and the count stays 2.
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            session.redrawField();
        } else {
            session.refreshField();
        }
        const Log log = ui.take();
        const int drawn = indexOf(log, "draw field A..T gaps");
        ASSERT_GE(drawn, 0);
        EXPECT_EQ(indexOf(log, "marker 3 on"), drawn + 1) << i;
        EXPECT_EQ(indexOf(log, "marker 9 on"), drawn + 2) << i;
        EXPECT_EQ(session.selectedCount(), 2);
    }
    // After a redraw, a single toggle of slot 9 takes it off, so the drawn markers and the flags
    // still agree.
    session.toggleSlot(9);
    EXPECT_FALSE(session.isSelected(9));
    EXPECT_EQ(ui.take(), (Log{"marker 9 off", "Panel3 = 1L49"}));
}

// The keyboard toggles a slot by its number, as a click on the slot does.
TEST_F(SelectionTest, ToggleBySlotIsTheClicksToggle) {
    for (int slot : {1, 7, 20}) {
        session.toggleSlot(slot);
        EXPECT_EQ(ui.take(), (Log{"marker " + std::to_string(slot) + " on", "Panel3 = 1L49"}));
        // A click at x = 25n lands on the centre of slot n, the same slot that toggleSlot(n)
        // toggled.
        session.toggleSelection(25 * slot);  // a click on the same slot takes it off again
        EXPECT_EQ(ui.take(), (Log{"marker " + std::to_string(slot) + " off", "Panel3 = 0L49"}));
        EXPECT_FALSE(session.isSelected(slot));
    }
    // Slot numbers outside 1 to 20 are ignored, and nothing is logged.
    for (int slot : {-1, 0, 21, 500}) {
        session.toggleSlot(slot);
        EXPECT_TRUE(ui.take().empty()) << "slot " << slot;
    }
    EXPECT_EQ(session.selectedCount(), 0);
}

TEST_F(SelectionTest, TheCountFollowsEveryClick) {
    // Here x = 100, 200 and 300 are slots 4, 8 and 12. The count goes 1, 2, 1, 2 as slot 4 goes on
    // and then off again.
    session.toggleSelection(100);
    session.toggleSelection(200);
    session.toggleSelection(100);
    session.toggleSelection(300);
    EXPECT_EQ(ui.take(), (Log{"marker 4 on", "Panel3 = 1L49", "marker 8 on", "Panel3 = 2L49",
                              "marker 4 off", "Panel3 = 1L49", "marker 12 on", "Panel3 = 2L49"}));
    EXPECT_EQ(session.selectedCount(), 2);
}

TEST_F(SelectionTest, SelectAllThenOneClickLeavesNineteen) {
    session.toggleSelection(75);
    ui.take();
    session.selectAll();
    // Select-all first clears every marker, merged into one "off" line, then sets every marker,
    // merged into one "on" line, and reports 20.
    EXPECT_EQ(ui.take(), (Log{"markers 1-20 off", "markers 1-20 on", "Panel3 = 20L35"}));
    EXPECT_EQ(session.selectedCount(), 20);
    // Here x = 250 is slot 10, so this click takes one plant off and leaves nineteen.
    session.toggleSelection(250);
    EXPECT_EQ(ui.take(), (Log{"marker 10 off", "Panel3 = 19L49"}));
    EXPECT_EQ(session.selectedCount(), 19);
    EXPECT_FALSE(session.isSelected(10));
}

TEST_F(SelectionTest, ClearButtonClearsEverySlot) {
    session.toggleSelection(75);
    session.toggleSelection(400);
    ui.take();
    session.clearSelectionClick();
    // Slots 3 and 16 were on, but clearing redraws all twenty markers as off in a single merged
    // line.
    EXPECT_EQ(ui.take(), (Log{"markers 1-20 off", "Panel3 = 0L35"}));
    EXPECT_EQ(session.selectedCount(), 0);
    for (int s = 1; s <= 20; ++s) {
        EXPECT_FALSE(session.isSelected(s));
    }
}

// Advancing with all twenty selected in generation 3 is refused with an error. The generation
// stays 3 and the selection ends empty.
TEST_F(SessionTest, SelectAllInGeneration3IsRefused) {
    reachGeneration3();
    session.selectAll();
    ui.take();
    session.advanceGeneration();
    EXPECT_TRUE(contains(ui.take(), "error: L30"));
    EXPECT_EQ(session.generation(), 3);
    EXPECT_EQ(session.selectedCount(), 0);
}

TEST_F(SessionTest, ClicksAfterTheEndChangeNothing) {
    reachGeneration3();
    scriptHybrids(Strands{0, 0, 0, 0, 1}, 0);
    random.real(0.9);  // the length record's sound
    session.advanceGeneration();
    ASSERT_EQ(session.generation(), 5);
    ui.take();

    // For these x values, x / 25 gives slots 1, 2, 4 and 20, so each click and slot toggle targets
    // the same slot. After the end, none of them logs anything.
    for (int x : {25, 50, 100, 512}) {
        session.toggleSelection(x);
        session.toggleSlot(x / 25);
    }
    session.selectAll();
    session.clearSelectionClick();
    EXPECT_TRUE(ui.take().empty());
    // The hybrids' parents keep their flags until the next start; the count is 0.
    EXPECT_EQ(session.selectedCount(), 0);
    EXPECT_TRUE(session.isSelected(1));
    EXPECT_TRUE(session.isSelected(2));
    EXPECT_FALSE(session.isSelected(4));

    // Advancing again closes the finished game. The new start needs its plants and noise queued,
    // and it clears the leftover flags.
    session.advanceGeneration();
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
    session.startGame();
    EXPECT_FALSE(session.isSelected(1));
    EXPECT_FALSE(session.isSelected(2));
}

}  // namespace
}  // namespace game_testing
