// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

// The controls line the session logs when a game over sends it back to the idle state, with Start
// shown and the levels enabled again.
const std::string kBackToIdle =
    "controls: startbtn shown, advance hidden, selall disabled, BitBtn1 disabled, refreshbtn "
    "disabled, levels enabled, RichEdit1 shown";

// kBothFirst makes every first plant green, so startGame itself ends the game. The 0.2 draw picks
// the sheep. The log up to "clear field" is dropped, no plant stays held, and Start still works
// afterwards.
TEST_F(SessionTest, AnAllGreenStartEndsTheGameAtOnce) {
    scriptPlants(random, kBothFirst);
    scriptNoise(random, 0);
    random.real(0.2);
    session.startGame();
    Log log = ui.take();
    log.erase(log.begin(), log.begin() + indexOf(log, "clear field"));
    EXPECT_EQ(log,
              (Log{
                  "clear field", "draw field A..T gaps", "Panel2 = 0", "sound: sheep.wav",
                  "notice cow: L6", kBackToIdle, "clear field", "controls: advance 'L4', hint 'L5'",
                  "Label6 = 196 ± 0.0",  // the drawing's last step, after the game over
              }));
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_TRUE(session.controls().startShown);

    startRedField();  // the Start button works
    EXPECT_EQ(session.populations().heldCount(), 20);
}

// A first draw below 0.3 (0.29) gives the sheep. Otherwise a second draw chooses cow below 0.5 and
// cow2 from 0.5. remaining() being 0 shows exactly the listed draws were used.
TEST_F(SessionTest, GameOverSoundIsASheepOrOneOfTwoCows) {
    struct Case {
        std::vector<double> draws;
        const char* sound;
    };
    for (const Case& c :
         {Case{{0.29}, "sheep.wav"}, Case{{0.3, 0.49}, "cow.wav"}, Case{{0.3, 0.5}, "cow2.wav"}}) {
        scriptPlants(random, kBothFirst);
        scriptNoise(random, 0);
        for (double d : c.draws) {
            random.real(d);
        }
        session.startGame();
        const Log log = ui.take();
        const int notice = indexOf(log, "notice cow: L6");
        ASSERT_GT(notice, 0);
        // The sound is logged right before the notice.
        EXPECT_EQ(log[static_cast<std::size_t>(notice - 1)], std::string("sound: ") + c.sound);
        EXPECT_EQ(random.remaining(), 0);
    }
}

TEST_F(SessionTest, AnAllGreenGeneration3StopsTheStepAtTheGameOver) {
    // Two advances from a red field keeping halves reach generation 2. Selecting slot 1 (x = 25)
    // then lets the scripted all-green generation 3 be drawn.
    std::array<Parentage, 20> keep;
    keep.fill(kKeepHalves);
    startRedField();
    advanceFromSlot1(keep);
    advanceFromSlot1(keep);
    session.toggleSelection(25);
    ui.take();
    scriptPlants(random, kBothFirst);
    scriptNoise(random, 0);
    random.real(0.1);
    session.advanceGeneration();
    EXPECT_EQ(ui.take(), (Log{
                             "Panel3 = L11",
                             "markers 1-20 off",
                             "draw field A111..A11D gaps",
                             "Panel2 = 0",
                             "sound: sheep.wav",
                             "notice cow: L6",
                             kBackToIdle,
                             "clear field",
                             "controls: advance 'L4', hint 'L5'",
                             "Label6 = 196 ± 0.0",
                         }));  // no box of line 12, no title, hint or caption of generation 3
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(session.populations().heldCount(), 0);

    reachGeneration3();  // a new game runs through
    EXPECT_EQ(session.generation(), 3);
}

// Both parents are green, so the hybrids come out all green. The game ends before scoring, and
// nothing is inserted into the board.
TEST_F(SessionTest, AllGreenHybridsStopTheFinalStepAtTheGameOver) {
    reachGeneration3(1, kBothFirst, kBothFirst);  // two green parents
    ui.take();
    scriptHybrids(kFirstHalves, 0);
    random.real(0.1);
    session.advanceGeneration();
    EXPECT_EQ(ui.take(), (Log{
                             "Panel3 = L11",
                             "controls: advance disabled",
                             "Label9 = L10",
                             "draw field H-1..H-20 gaps",
                             "Panel2 = 0",
                             "sound: sheep.wav",
                             "notice cow: L6",
                             kBackToIdle,
                             "clear field",
                             "controls: advance 'L4', hint 'L5'",
                             "Label6 = 196 ± 0.0",
                         }));  // no scoring, no second drawing, no end-of-game look
    EXPECT_EQ(session.generation(), 0);
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_TRUE(board.insertions.empty());

    // Redrawing the field now has nothing to draw and no game to end a second time.
    session.redrawField();
    session.refreshField();
    EXPECT_TRUE(ui.take().empty());

    // A new game starts as usual, with the advance control shown and enabled.
    startRedField();
    EXPECT_TRUE(session.controls().advanceShown);
    EXPECT_TRUE(session.controls().advanceEnabled);
}

// Generation 3 holds 80 plants, 20 for each of generations 0 to 3. A reset releases them all, and
// a second reset finds nothing and leaves generation 0.
TEST_F(SessionTest, ResetReleasesEveryPlantOfTheGame) {
    reachGeneration3();
    EXPECT_EQ(session.populations().heldCount(), 80);
    session.resetGame();
    EXPECT_EQ(session.populations().heldCount(), 0);
    session.resetGame();  // nothing left to release
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_EQ(session.generation(), 0);
}

}  // namespace
}  // namespace game_testing
