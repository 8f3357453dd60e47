// SPDX-License-Identifier: GPL-3.0-or-later
// Looking inside plants: only after a game, with the plants and evaluations of that game, until
// the next start.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

// The fixture plays one full level-1 game to its end, so the look-inside view has a finished game
// to show.
class LookInsideTest : public SessionTest {
  protected:
    // Plays a whole game to its end at level 1: twenty red hybrids of length 196.
    void playToTheEnd() {
        board.setAll(2, "300");
        board.set(1, 10, "1000000");
        reachGeneration3(1);
        // These are the draws for the hybrid generation. Advancing from generation 3 ends the
        // game, which leaves the session at generation 5, with generation 4 as the last one that
        // can be looked inside.
        scriptHybrids(kFirstHalves, 0);
        session.advanceGeneration();
        ASSERT_EQ(session.generation(), 5);
    }
};

// Before any game, lookInsideGeneration reports -1. While a game is running, even at generation 3,
// every lookInside call returns no value, whatever generation it asks for.
TEST_F(LookInsideTest, NotBeforeOrDuringAGame) {
    EXPECT_FALSE(session.canLookInside());
    EXPECT_EQ(session.lookInsideGeneration(), -1);
    EXPECT_FALSE(session.lookInside(0, 1).has_value());
    reachGeneration3();
    EXPECT_FALSE(session.canLookInside());
    EXPECT_FALSE(session.lookInside(0, 1).has_value()) << "the game stays a game";
    EXPECT_FALSE(session.lookInside(3, 1).has_value());
}

// Once the game has ended, generations 0 to 4 are all recorded and evaluated. The hybrid in slot 7
// shows the same result as the field and has a two-entry pedigree.
TEST_F(LookInsideTest, AfterTheLastStepAndUntilTheNextStart) {
    playToTheEnd();
    ASSERT_TRUE(session.canLookInside());
    EXPECT_EQ(session.lookInsideGeneration(), 4);
    for (int g = 0; g <= 4; ++g) {
        const auto in = session.lookInside(g, 1);
        ASSERT_TRUE(in.has_value()) << g;
        EXPECT_EQ(in->name, std::string(session.populations().at(g, 1).name()));
        EXPECT_TRUE(in->recorded);
        EXPECT_TRUE(in->shown.has_value()) << "every generation was evaluated";
    }
    const auto hybrid = session.lookInside(4, 7);
    ASSERT_TRUE(hybrid.has_value());
    EXPECT_EQ(hybrid->name, "H-7");
    EXPECT_EQ(*hybrid->shown, session.plantResults()[7]);
    EXPECT_EQ(hybrid->pedigree.size(), 2u);
    EXPECT_EQ(hybrid->level, 1);

    // Closing the game releases all held plants, yet the view keeps the same shown result and
    // pedigree.
    session.advanceGeneration();  // closes the game: its plants stay to be looked inside
    EXPECT_EQ(session.populations().heldCount(), 0);
    ASSERT_TRUE(session.canLookInside());
    EXPECT_EQ(session.lookInsideGeneration(), 4);
    const auto kept = session.lookInside(4, 7);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->shown, hybrid->shown);
    EXPECT_EQ(kept->pedigree, hybrid->pedigree);

    session.chooseLevel(3);  // a new level does not change the finished game's reasons
    EXPECT_EQ(session.lookInside(4, 7)->level, 1);

    // Only a new start clears the view: afterwards even generation 4 gives no value.
    startRedField(3);
    EXPECT_FALSE(session.canLookInside());
    EXPECT_FALSE(session.lookInside(4, 7).has_value());
}

// Twenty plants of kBothFirst are all green, so the game ends as soon as it starts. Generation 0
// is then the last one on show and can be looked inside.
TEST_F(LookInsideTest, AfterAnAllGreenGameOverItsLastGenerationIsOnShow) {
    scriptPlants(random, kBothFirst);
    scriptNoise(random, 0);
    // The start takes one more real draw beyond the plants and their noise.
    random.real(0.2);
    session.startGame();
    ASSERT_TRUE(session.controls().startShown) << "the game is over";
    EXPECT_EQ(session.populations().heldCount(), 0);
    ASSERT_TRUE(session.canLookInside());
    EXPECT_EQ(session.lookInsideGeneration(), 0);
    const auto in = session.lookInside(0, 20);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->name, "T");
    EXPECT_EQ(in->shown->colour, genetics::FlowerColour::Green);
    EXPECT_EQ(in->shown->length, 196);
    EXPECT_TRUE(in->reasons.redAlleles.empty()) << "green: no R";
    EXPECT_FALSE(session.lookInside(1, 1).has_value()) << "no generation 1 was bred";
}

}  // namespace
}  // namespace game_testing
