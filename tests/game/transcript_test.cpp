// SPDX-License-Identifier: GPL-3.0-or-later
// A whole scripted game as the player sees it, call by call: the fixture that pins down the
// order of every box, sound, text and control change.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

// The plant of hybrids that joins "b" from the first parent with "a" on chromosomes 1 to 4 and
// "b" on chromosome 5 from the second: red, length 164.
constexpr Strands kHybrid164{0, 0, 0, 0, 1};

// Every log is taken and compared whole, so any extra, missing or reordered call on the front end
// fails the test.
TEST_F(SessionTest, AWholeGameCallByCall) {
    std::array<Parentage, 20> keep;
    keep.fill(kKeepHalves);

    session.startUp();
    EXPECT_EQ(ui.take(), (Log{"controls: advance 'L4'"}));

    // At start, controls and sound come first, then the board's default entries (10000, nobody,
    // 100), the name prompt, the caption and the field. Panel2 shows "0000" before the draw and
    // "0" after it.
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
    session.startGame();
    EXPECT_EQ(ui.take(), (Log{
                             "controls: startbtn hidden, advance shown, hint 'L32'",
                             "sound: ding2.wav",
                             "controls: RichEdit1 hidden",
                             "Label9 = L33",
                             "controls: selall enabled, BitBtn1 enabled, refreshbtn enabled, "
                             "levels disabled",
                             "Panel2 = 0000",
                             "Label3 = High:10000",
                             "Label4 = by: nobody",
                             "Label6 = 100",
                             "Label8 = 100.0",
                             "markers 1-20 off",
                             "name? Quinten",
                             "Caption = QuintenL34",
                             "clear field",
                             "draw field A..T gaps",
                             "Panel2 = 0",
                             "Label6 = 196 ± 0.0",
                         }));

    // Advancing with no selection shows error L31 between saving and restoring the picture, then
    // clears the markers and the count. No draws are consumed.
    session.advanceGeneration();  // nothing selected
    EXPECT_EQ(ui.take(),
              (Log{"save picture", "error: L31", "restore picture", "markers 1-20 off",
                   "Panel3 = 0L49"}));

    advanceFromSlot1(keep);
    EXPECT_EQ(ui.take(), (Log{
                             "marker 1 on",
                             "Panel3 = 1L49",
                             "Label9 = 2L8",
                             "Panel3 = L11",
                             "markers 1-20 off",
                             "draw field A1..AD gaps",
                             "Panel2 = 0",
                             "Label6 = 196 ± 0.0",
                         }));
    advanceFromSlot1(keep);
    // Index 2 is the Label9 line, after the marker and count lines.
    EXPECT_EQ(ui.take()[2], "Label9 = 3L8");

    advanceFromSlot1(withFirstTwo(kBothSecond, kKeepHalves, kKeepHalves));
    // Generation 3 does not get a "4L8" label. The info L12 appears, the hint joins L13 with the
    // level-1 suffix L14, and the advance caption becomes L15.
    EXPECT_EQ(ui.take(), (Log{
                             "marker 1 on",
                             "Panel3 = 1L49",
                             "Panel3 = L11",
                             "markers 1-20 off",
                             "draw field A111..A11D gaps",
                             "Panel2 = 0",
                             "Label6 = 187 ± 38.4",
                             "info: L12",
                             "controls: hint 'L13L14'",
                             "Label9 = L9",
                             "markers 1-20 off",
                             "controls: advance 'L15'",
                         }));

    session.toggleSelection(25);
    session.advanceGeneration();  // one plant is not two
    // With one plant selected, the cross shows error L30 and the selection is cleared.
    EXPECT_EQ(ui.take(), (Log{"marker 1 on", "Panel3 = 1L49", "save picture", "error: L30",
                              "restore picture", "markers 1-20 off", "Panel3 = 0L49"}));

    session.toggleSelection(25);
    session.toggleSelection(50);
    ui.take();
    // Hybrids 156 and 172 long: mean 164.0 and deviation 8.0, which no scoring rule takes; a
    // length record all the same (the table's longest is 100).
    std::array<Strands, 20> hybrids;
    hybrids.fill(kHybrid164);
    scriptHybrids(hybrids, halves(-8, 8));
    random.real(0.3);  // below one half: the record's first sound
    session.advanceGeneration();
    // 9840 is 20 red hybrids × 164 × 3. The deviation is 8.0, which is not below 8, so the
    // even-plants bonus does not apply and the score stays 9840. The record sound comes before the
    // notice, money.wav after it, and Label8 takes the new record. The score enters the list, and
    // the controls end with a close caption (L28) and hint L29.
    EXPECT_EQ(ui.take(), (Log{
                             "Panel3 = L11",
                             "controls: advance disabled",
                             "Label9 = L10",
                             "draw field H-1..H-20 gaps",
                             "Panel2 = 9840",
                             "Label6 = 164 ± 8.0",
                             "Panel2 = 9840",
                             "info: L16164.00, var: 8.00",
                             "Label6 = 164 ± 8.0",
                             "sound: charge.wav",
                             "notice money: L25",
                             "sound: money.wav",
                             "Label8 = 164.0",
                             "sound: hmm.wav",
                             "save picture",
                             "info: L26",
                             "restore picture",
                             "Panel2 = 9840",
                             "controls: advance 'L4'",
                             "Label3 = High:10000",
                             "Label4 = by: nobody",
                             "high scores: row 4",
                             "draw field H-1..H-20 gaps",
                             "Panel2 = 9840",
                             "Label6 = 164 ± 8.0",
                             "controls: advance enabled, advance 'L28', selall disabled, BitBtn1 "
                             "disabled, refreshbtn disabled, hint 'L29'",
                         }));
    // The entry carries the score, the name and the mean length rounded to 164.
    EXPECT_EQ(board.insertions,
              (std::vector<FakeScoreBoard::Insertion>{{9840, "Quinten", 164, 1}}));
    EXPECT_EQ(session.generation(), 5);
    // All five generations of twenty plants stay held until the game is closed.
    EXPECT_EQ(session.populations().heldCount(), 100);
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 164.0);

    // Closing restores the idle controls, clears the field, releases every plant and returns the
    // generation to 0.
    session.advanceGeneration();  // closes the ended game
    EXPECT_EQ(ui.take(), (Log{
                             "controls: startbtn shown, advance hidden, levels enabled, RichEdit1 "
                             "shown",
                             "clear field",
                             "controls: advance 'L4', hint 'L5'",
                         }));
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(session.populations().heldCount(), 0);
}

}  // namespace
}  // namespace game_testing
