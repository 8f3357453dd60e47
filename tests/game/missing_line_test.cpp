// SPDX-License-Identifier: GPL-3.0-or-later
// A language file with too few lines: the handler reports the missing line and goes no
// further, and the session stays consistent.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

TEST_F(SessionTest, MissingStatusTextLeavesTheSelectionConsistent) {
    startRedField();
    language = numberedLines(49);
    ui.take();
    session.toggleSelection(25);
    EXPECT_EQ(ui.take(), (Log{"marker 1 on", "error: List index out of bounds (49)"}));
    EXPECT_TRUE(session.isSelected(1));
    EXPECT_EQ(session.selectedCount(), 1);
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(session.populations().heldCount(), 20);
}

// With 32 lines the start fails before it takes any random draw. The session stays idle, with
// start shown and the level items enabled, and the recorded controls match the session's.
TEST_F(SessionTest, MissingLineAtTheStartLeavesTheSessionIdle) {
    language = numberedLines(32);
    session.startGame();
    EXPECT_EQ(ui.take(), (Log{"error: List index out of bounds (32)", "clear field",
                              "controls: advance 'L4', hint 'L5'"}));
    EXPECT_TRUE(session.controls().startShown);
    EXPECT_FALSE(session.controls().advanceShown);
    EXPECT_TRUE(session.controls().levelItemsEnabled);
    EXPECT_EQ(ui.controls(), session.controls());
    EXPECT_EQ(random.taken(), 0);
}

// With 16 lines the final step fails. Lines logged before the error are not checked, so the log is
// cut to start at the error. After it the game is closed: no plants are held, the generation is
// back to 0 and the board gets no insertions.
TEST_F(SessionTest, MissingLineInTheFinalStepEndsTheGame) {
    reachGeneration3();
    language = numberedLines(16);
    ui.take();
    scriptHybrids(Strands{0, 0, 0, 0, 1}, 0);
    session.advanceGeneration();
    Log log = ui.take();
    log.erase(log.begin(), log.begin() + indexOf(log, "error: List index out of bounds (16)"));
    EXPECT_EQ(log, (Log{
                       "error: List index out of bounds (16)",
                       "controls: startbtn shown, advance hidden, selall disabled, BitBtn1 "
                       "disabled, refreshbtn disabled, levels enabled, RichEdit1 shown",
                       "clear field",
                       "controls: advance 'L4', hint 'L5'",
                   }));
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_EQ(session.generation(), 0);
    EXPECT_TRUE(board.insertions.empty());

    // Once the full table is restored, a new game reaches generation 3 with advance enabled again.
    language = numberedLines();
    reachGeneration3();  // the next game runs
    EXPECT_TRUE(session.controls().advanceEnabled);
}

// An empty table makes startUp fail at index 4 and startGame fail at index 32. The field hint
// keeps the text it had before any table line was read.
TEST_F(SessionTest, EmptyTableKeepsTheIdleTexts) {
    language = shell::LanguageTable();
    session.startUp();
    session.startGame();
    EXPECT_EQ(ui.take(), (Log{"error: List index out of bounds (4)",
                              "error: List index out of bounds (32)", "clear field"}));
    EXPECT_EQ(session.controls().fieldHint, "Druk op Start om te beginnen");
    EXPECT_TRUE(session.controls().startShown);
}

}  // namespace
}  // namespace game_testing
