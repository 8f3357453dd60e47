// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

// A refused step clears the selection, and the status line says so.
const Log kRefusedWithLine31{"save picture", "error: L31", "restore picture", "markers 1-20 off",
                             "Panel3 = 0L49"};
const Log kRefusedWithLine30{"save picture", "error: L30", "restore picture", "markers 1-20 off",
                             "Panel3 = 0L49"};

std::array<Parentage, 20> allKeepHalves() {
    std::array<Parentage, 20> keep;
    keep.fill(kKeepHalves);
    return keep;
}

TEST_F(SessionTest, NothingSelectedInGenerations0To2IsRefusedWithLine31) {
    startRedField();
    for (int g = 0; g <= 2; ++g) {
        ASSERT_EQ(session.generation(), g);
        ui.take();
        const game::ControlsState before = session.controls();
        session.advanceGeneration();
        EXPECT_EQ(ui.take(), kRefusedWithLine31) << "generation " << g;  // no title, no step
        EXPECT_EQ(session.generation(), g);
        EXPECT_EQ(session.controls(), before);
        EXPECT_EQ(session.populations().heldCount(), 20 * (g + 1));
        advanceFromSlot1(allKeepHalves());
    }
}

TEST_F(SessionTest, Generation3NeedsExactlyTwoPlants) {
    reachGeneration3();
    session.clearSelectionClick();
    struct Case {
        std::vector<int> slots;
    };
    for (const Case& c : {Case{{}}, Case{{3}}, Case{{1, 2, 3}}}) {
        for (int s : c.slots) {
            session.toggleSelection(25 * s);
        }
        ui.take();
        session.advanceGeneration();
        EXPECT_EQ(ui.take(), kRefusedWithLine30) << c.slots.size() << " selected";
        EXPECT_EQ(session.generation(), 3);
        EXPECT_EQ(session.selectedCount(), 0);
        EXPECT_EQ(session.populations().heldCount(), 80);
    }
    session.selectAll();
    ui.take();
    session.advanceGeneration();
    EXPECT_EQ(ui.take(), kRefusedWithLine30) << "20 selected";

    session.toggleSelection(25 * 7);
    session.toggleSelection(25 * 19);
    scriptHybrids(Strands{1, 0, 0, 0, 1}, 0);  // red: the second parent gives "R"
    random.real(0.9);  // a length record: straight into the table, with no more draws
    session.advanceGeneration();
    EXPECT_EQ(session.generation(), 5) << "two plants are accepted";
}

TEST_F(SessionTest, TitlesOfTheGenerations) {
    auto titles = [this] {
        Log out;
        for (const std::string& line : ui.take()) {
            if (line.rfind("Label9 = ", 0) == 0) {
                out.push_back(line.substr(9));
            }
        }
        return out;
    };
    startRedField();
    EXPECT_EQ(titles(), Log{"L33"});
    advanceFromSlot1(allKeepHalves());
    EXPECT_EQ(titles(), Log{"2L8"});
    advanceFromSlot1(allKeepHalves());
    EXPECT_EQ(titles(), Log{"3L8"});
    advanceFromSlot1(allKeepHalves());
    EXPECT_EQ(titles(), Log{"L9"});
    session.toggleSelection(25);
    session.toggleSelection(50);
    scriptHybrids(Strands{1, 0, 0, 0, 0}, 0);  // red: "R" from the second parent
    random.real(0.9);  // a length record: straight into the table, with no more draws
    session.advanceGeneration();
    EXPECT_EQ(titles(), Log{"L10"});
}

TEST_F(SessionTest, Generation3HintDependsOnTheLevel) {
    for (const auto& [level, hint] :
         std::vector<std::pair<int, std::string>>{{1, "L13L14"}, {2, "L13"}, {3, "L13L52"}}) {
        reachGeneration3(level);
        EXPECT_EQ(session.controls().fieldHint, hint) << "level " << level;
        EXPECT_EQ(session.controls().advanceCaption, "L15");
        session.resetGame();
    }
}

TEST_F(SessionTest, OneSelectedPlantParentsTheWholeNextGeneration) {
    startRedField();
    session.toggleSelection(25 * 5);
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
    session.advanceGeneration();
    EXPECT_EQ(ui.lastField().names[1], "E1");
    EXPECT_EQ(ui.lastField().names[20], "ED");
    EXPECT_EQ(session.selectedCount(), 0);
}

TEST_F(SessionTest, NextGenerationButtonIsDeadWhileTheFinalStepRuns) {
    reachGeneration3();
    scriptHybrids(Strands{0, 0, 0, 0, 1}, 0);
    random.real(0.9);  // a length record: straight into the table, with no more draws
    int clicksWhileOpen = 0;
    ui.whileBoxOpen = [this, &clicksWhileOpen] {
        ++clicksWhileOpen;
        session.advanceGeneration();
        session.startGame();
    };
    session.advanceGeneration();
    ui.whileBoxOpen = nullptr;
    EXPECT_GE(clicksWhileOpen, 3);
    EXPECT_EQ(session.generation(), 5);
    EXPECT_EQ(session.populations().heldCount(), 100);
}

TEST_F(SessionTest, RefreshRedrawsTheFieldOnShowWithTheScore) {
    startRedField();
    ui.take();
    session.refreshField();
    EXPECT_EQ(ui.take(),
              (Log{"draw field A..T gaps", "Panel2 = 0", "Label6 = 196 ± 0.0", "Panel2 = 0"}));
}

TEST_F(SessionTest, RedrawAfterTheEndShowsTheHybridsWithoutGaps) {
    reachGeneration3();
    scriptHybrids(Strands{0, 0, 0, 0, 1}, 0);
    random.real(0.9);  // a length record: straight into the table, with no more draws
    session.advanceGeneration();
    ui.take();
    session.refreshField();  // disabled once the game has ended
    EXPECT_TRUE(ui.take().empty());
    session.redrawField();
    EXPECT_EQ(ui.take(),
              (Log{"draw field H-1..H-20 no gaps", "Panel2 = 10090", "Label6 = 164 ± 0.0"}));
}

}  // namespace
}  // namespace game_testing

namespace game_testing {
namespace {

// Giving up ends the game under way with no score, as an all-green field does but without its
// notice; at any other time it does nothing.
TEST_F(SessionTest, GivingUpEndsTheGameWithNoScore) {
    session.giveUp();  // no game yet
    EXPECT_TRUE(ui.take().empty());

    startRedField();
    advanceFromSlot1(allKeepHalves());
    session.toggleSlot(4);
    ui.take();
    ASSERT_TRUE(game::GameSession::canGiveUp(session.controls()));
    session.giveUp();
    const Log log = ui.take();
    EXPECT_GE(indexOf(log, "clear field"), 0);
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("notice", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("high scores", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("sound", 0), std::string::npos) << line;
    }
    EXPECT_EQ(session.generation(), 0);
    EXPECT_TRUE(session.controls().startShown);
    EXPECT_TRUE(session.controls().explanationShown);
    EXPECT_FALSE(game::GameSession::canGiveUp(session.controls()));
    EXPECT_TRUE(board.insertions.empty());
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_TRUE(session.canLookInside());  // the given-up game's plants, as after a game over
    session.giveUp();
    EXPECT_TRUE(ui.take().empty());
}

}  // namespace
}  // namespace game_testing
