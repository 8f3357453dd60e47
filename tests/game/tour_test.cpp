// SPDX-License-Identifier: GPL-3.0-or-later
// A tour of the code by way of one whole game: a breeder starts from the founder plant, selects
// the tallest plants in flower three times, crosses two of them into hybrids and scores.
//
// Where things live:
//   genetics/founder.h      the founder plant every game descends from
//   genetics/breeding.h     the starting field, offspring by selfing, hybrids by a cross
//   genetics/phenotype.h    length, flower colour and defects; mean, deviation, yield score
//   game/game_session.h     the rules of a game: this test drives it, as the window will
//   game/front_end.h        everything the session shows the player; here a recorder
//   game/score_board.h      the high-score table as the session sees it; here a fake
//   text/language_table.h   every text the player reads, by line number
// All chance comes from one genetics::RandomSource; a fixed seed makes this game the same on
// every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "breeder_picks.h"
#include "fake_score_board.h"
#include "game/game_session.h"
#include "genetics/founder.h"
#include "genetics/seeded_random.h"
#include "recording_front_end.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

// The texts of the game, one per line, counted from 0. The real language files lie beside the
// program; these few English lines stand in for them here.
const char* const kEnglish =
    "Brixel language file\n"                                    // 0, never shown
    "Brixel\n"                                                  // 1, application title
    "\n\n"                                                      // 2, 3, never shown
    "Next generation\n"                                         // 4
    "Press Start to begin\n"                                    // 5
    "Everything is green: the cows will love it. Game over!\n"  // 6
    "Well bred: you are on the list.\n"                         // 7
    ". generation: offspring of your selection\n"               // 8, after its number
    "4. generation: choose two parents\n"                       // 9
    "The hybrids\n"                                             // 10
    "Breeding...\n"                                             // 11
    "Last generation before the cross: select exactly two.\n"   // 12
    "Select the two parents of your hybrids\n"                  // 13
    " (tall and red)\n"                                         // 14, level 1
    "Cross them\n"                                              // 15
    "Your hybrids: mean length, deviation \n"                   // 16
    "Alas, \n"                                                  // 17
    " of your hybrids are green.\n"                             // 18
    "Alas, your hybrids differ in colour.\n"                    // 19
    "Too short (-500)\n"                                        // 20
    "Too uneven (-250)\n"                                       // 21
    "Tall plants (+1000)\n"                                     // 22
    "Even plants (+250)\n"                                      // 23
    "All orange (+250)\n"                                       // 24
    "A new length record!\n"                                    // 25
    "Nothing special.\n"                                        // 26
    "Not enough for the list this time.\n"                      // 27
    "Close the game\n"                                          // 28
    "The game is over: close it with the button\n"              // 29
    "Select exactly two plants.\n"                              // 30
    "Select at least one plant.\n"                              // 31
    "Click the plants you want to keep\n"                       // 32
    "1. generation: grown from the founder\n"                   // 33
    " breeds Brixel\n"                                          // 34, after the name
    " plants selected\n"                                        // 35
    "\n\n\n\n\n\n"                                              // 36-41, not used here
    "Breed the next generation from the selected plants\n"      // 42
    "Clear selection\n"                                         // 43
    "&High scores\n"                                            // 44
    "&Explanation\n"                                            // 45
    "Plant length\n"                                            // 46
    "Length record:\n"                                          // 47
    "Select all\n"                                              // 48
    " selected\n"                                               // 49
    "The defect in every hybrid (+500)\n"                       // 50
    "Alas, the defect is in some of your hybrids.\n"            // 51
    " (mind the defect)\n"                                      // 52, level 3
    ">> send us your best score\n";                             // 53

// The breeder's rule, game_testing::tallestInFlower (breeder_picks.h): the slots of the tallest
// plants that flower (a green plant has no colour), tallest first.
using game_testing::tallestInFlower;

// A click on the field in the middle of a slot: slot s stands at x = 25 s.
void click(game::GameSession& session, int slot) {
    session.toggleSelection(25 * slot);
}

std::string nameIn(const game::GameSession& session, int generation, int slot) {
    return std::string(session.populations().at(generation, slot).name());
}

TEST(Tour, FromTheFounderToScoredHybrids) {
    // What the session is given: the window (recorded here), the texts, the high-score table
    // (ten entries of 10000 down to 1000 points, lengths 100 down to 91), the one random source
    // and the founder plant.
    const shell::LanguageTable english = shell::LanguageTable::fromBytes(kEnglish);
    RecordingFrontEnd window;
    FakeScoreBoard highScores;
    genetics::SeededRandom random(13);
    const genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session(window, english, highScores, random, founder,
                              game::NumberFormat("."));

    // The window's start-up hands the session its texts; the Start button is showing.
    session.startUp();
    EXPECT_TRUE(session.controls().startShown);
    EXPECT_EQ(session.controls().advanceCaption, "Next generation");

    // Start: the session asks the player's name, breeds twenty plants "A".."T" from the
    // founder, measures them (length, flower colour) and has the window draw them.
    window.names.push_back("Gregor");
    session.startGame();
    EXPECT_EQ(session.playerName(), "Gregor");
    const Log started = window.take();
    EXPECT_NE(std::find(started.begin(), started.end(), "Caption = Gregor breeds Brixel"),
              started.end());
    EXPECT_NE(
        std::find(started.begin(), started.end(), "Label9 = 1. generation: grown from the founder"),
        started.end());
    EXPECT_EQ(window.lastField().names[1], "A");
    EXPECT_EQ(window.lastField().names[20], "T");
    EXPECT_EQ(started.back(), "Label6 = 153 ± 21.1");  // mean length ± deviation

    // Generation 0 → 1. The three tallest plants in flower are R (191), B (187) and J (177).
    // Clicking a plant toggles its marker; the next-generation button selfs each chosen plant,
    // sharing the twenty places out in field order: B gets 7 children, J 7 and R 6.
    const std::vector<int> firstPicks = tallestInFlower(session, 3);
    EXPECT_EQ(firstPicks, (std::vector<int>{18, 2, 10}));
    for (int slot : firstPicks) {
        click(session, slot);
    }
    EXPECT_EQ(session.selectedCount(), 3);
    session.advanceGeneration();
    EXPECT_EQ(session.generation(), 1);
    EXPECT_EQ(nameIn(session, 1, 1), "B1");
    EXPECT_EQ(nameIn(session, 1, 8), "J1");
    EXPECT_EQ(nameIn(session, 1, 20), "R6");
    EXPECT_EQ(session.selectedCount(), 0);  // breeding clears the selection
    EXPECT_EQ(window.take().back(), "Label6 = 155 ± 20.9");

    // Generation 1 → 2 and 2 → 3, two plants each time: J1 and R1, then R11 and R18.
    for (int slot : tallestInFlower(session, 2)) {
        click(session, slot);
    }
    session.advanceGeneration();
    EXPECT_EQ(nameIn(session, 2, 1), "J11");
    for (int slot : tallestInFlower(session, 2)) {
        click(session, slot);
    }
    session.advanceGeneration();
    EXPECT_EQ(session.generation(), 3);
    EXPECT_EQ(nameIn(session, 3, 1), "R111");
    EXPECT_EQ(nameIn(session, 3, 11), "R181");
    // Generation 3 is the last before the cross: the session says so and changes the button.
    const Log third = window.take();
    EXPECT_NE(std::find(third.begin(), third.end(),
                        "info: Last generation before the cross: select exactly two."),
              third.end());
    EXPECT_EQ(session.controls().advanceCaption, "Cross them");
    EXPECT_EQ(session.controls().fieldHint,
              "Select the two parents of your hybrids (tall and red)");

    // The cross: exactly two parents, R182 and R118, give twenty hybrids "H-1".."H-20". Their
    // yield score weighs each length by its colour (red counts 3); the scoring rules then add
    // or take away points.
    const std::vector<int> parents = tallestInFlower(session, 2);
    EXPECT_EQ(parents, (std::vector<int>{12, 8}));
    for (int slot : parents) {
        click(session, slot);
    }
    session.advanceGeneration();
    const Log final = window.take();
    auto shown = [&final](const std::string& line) {
        return std::find(final.begin(), final.end(), line) != final.end();
    };
    EXPECT_EQ(window.lastField().names[20], "H-20");
    EXPECT_DOUBLE_EQ(session.meanLength(), 195.55);
    EXPECT_TRUE(shown("Panel2 = 11733"));  // the yield score of twenty red hybrids
    EXPECT_TRUE(shown("info: Your hybrids: mean length, deviation 195.55, var: 5.76"));
    // They are even (deviation below 8): +250. Their mean beats the table's longest length
    // (100): a length record, with its sounds around the notice.
    EXPECT_TRUE(shown("info: Even plants (+250)\\r"));  // each verdict line ends in a CR
    EXPECT_TRUE(shown("notice money: A new length record!"));
    EXPECT_EQ(session.score(), 11733 + 250);
    // The score beats the table's lowest entry, so the game enters the high-score table with
    // the player's name and the mean length rounded (195.55 → 196), and the list is shown.
    EXPECT_EQ(highScores.insertions,
              (std::vector<FakeScoreBoard::Insertion>{{11983, "Gregor", 196, 1}}));
    EXPECT_TRUE(shown("high scores: row 4"));

    // The game has ended: the field shows the hybrids, clicks on it do nothing, and the button
    // now closes the game.
    EXPECT_EQ(session.generation(), 5);
    EXPECT_EQ(session.controls().advanceCaption, "Close the game");
    click(session, 3);
    EXPECT_TRUE(window.take().empty());

    // Closing releases all hundred plants of the five generations and brings Start back.
    EXPECT_EQ(session.populations().heldCount(), 100);
    session.advanceGeneration();
    EXPECT_EQ(session.populations().heldCount(), 0);
    EXPECT_TRUE(session.controls().startShown);
    EXPECT_EQ(session.controls().fieldHint, "Press Start to begin");
}

}  // namespace
}  // namespace game_testing
