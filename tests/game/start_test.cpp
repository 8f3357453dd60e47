// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

// Each startGame consumes these draws, so they must be scripted again before every start.
void scriptRedStart(testing_support::ScriptedRandom& random) {
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
}

TEST_F(SessionTest, PlayerNameIsCutToTwentyFiveCharactersAndNeverEmpty) {
    struct Case {
        std::string typed;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"Quinten", "Quinten"},
        {"", "anoniem"},
        {"   ", "   "},  // blanks are a name
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxy"},
        {" Jan ", " Jan "},
        // Characters, not bytes: 24 letters and then two of two bytes each.
        {"abcdefghijklmnopqrstuvwxøæ", "abcdefghijklmnopqrstuvwxø"},
    };
    // Each case resets the game afterwards, because startGame does nothing while a game runs.
    for (const Case& c : cases) {
        ui.names.push_back(c.typed);
        scriptRedStart(random);
        session.startGame();
        EXPECT_EQ(session.playerName(), c.name) << "typed '" << c.typed << "'";
        EXPECT_TRUE(contains(ui.take(), "Caption = " + c.name + "L34")) << c.typed;
        session.resetGame();
    }
}

TEST_F(SessionTest, SidePanelShowsTheBestEntryAndTheLongestLength) {
    // Row 1 gives the best score and its name, and row 10 gives the lowest high score. Only row 7
    // holds a length (187), so the record is the largest length rather than the top row's, and the
    // name is cut to 11 characters.
    board.set(1, 1, "12345");
    board.set(4, 1, "Wilhelmina van Oranje");
    board.set(2, 7, "187");
    board.set(1, 10, "4321");
    scriptRedStart(random);
    session.startGame();
    const auto log = ui.take();
    EXPECT_TRUE(contains(log, "Label3 = High:12345"));
    EXPECT_TRUE(contains(log, "Label4 = by: Wilhelmina "));  // 11 characters
    EXPECT_TRUE(contains(log, "Label8 = 187.0"));
    EXPECT_EQ(session.lowestHighScore(), 4321);
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 187.0);
}

TEST_F(SessionTest, CellsThatAreNotNumbersCountAsZeroAndTheStartCompletes) {
    // Text, "n/a" and empty cells all read as 0. An empty best score leaves "High:" with nothing
    // after it, and the start still draws the field and holds twenty plants.
    board.set(1, 10, "lots");
    board.setAll(2, "n/a");
    board.set(2, 3, "");
    board.set(1, 1, "");
    scriptRedStart(random);
    session.startGame();
    const auto log = ui.take();
    EXPECT_EQ(session.lowestHighScore(), 0);
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 0.0);
    EXPECT_TRUE(contains(log, "Label8 = 0.0"));
    EXPECT_TRUE(contains(log, "Label3 = High:"));
    EXPECT_EQ(log.back(), "Label6 = 196 ± 0.0");  // the field is drawn
    EXPECT_EQ(session.populations().heldCount(), 20);
}

TEST_F(SessionTest, NegativeLengthsLeaveTheRecordAtZero) {
    // A negative largest length from the board does not lower the record below 0.
    board.reportedLargestLength = -40;
    scriptRedStart(random);
    session.startGame();
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 0.0);
}

TEST_F(SessionTest, StartUpSetsTheRecordTo180AndTheNextGenerationCaption) {
    session.startUp();
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 180.0);
    EXPECT_EQ(session.controls().advanceCaption, "L4");
    EXPECT_EQ(ui.controls(), session.controls());
}

TEST_F(SessionTest, LevelIsChosenWhileIdleAndKeptForTheWholeGame) {
    // Choosing a level logs its menu check and its explanation file: tekst.rtf for level 1 and
    // tekstN.rtf for the other levels.
    session.chooseLevel(2);
    EXPECT_EQ(ui.take(),
              (std::vector<std::string>{"controls: level 2 checked", "explanation: tekst2.rtf"}));
    session.chooseLevel(3);
    session.chooseLevel(1);
    EXPECT_EQ(ui.take(),
              (std::vector<std::string>{"controls: level 3 checked", "explanation: tekst3.rtf",
                                        "controls: level 1 checked", "explanation: tekst.rtf"}));
    session.chooseLevel(3);
    ui.take();

    scriptRedStart(random);
    session.startGame();
    EXPECT_EQ(session.plantResults()[1].length, 186);  // its one "G" costs 10 at level 3
    ui.take();
    // While a game runs, chooseLevel logs nothing and changes neither the level nor the checked
    // item. After resetGame it works again.
    session.chooseLevel(1);  // the menu is disabled during a game
    EXPECT_TRUE(ui.take().empty());
    EXPECT_EQ(session.level(), 3);
    EXPECT_EQ(session.controls().checkedLevel, 3);

    session.resetGame();
    session.chooseLevel(1);
    EXPECT_EQ(session.level(), 1);
}

TEST_F(SessionTest, StartDoesNothingWhileAGameRuns) {
    scriptRedStart(random);
    session.startGame();
    ui.take();
    // A second start with no draws scripted must log nothing and leave the twenty plants of the
    // first start.
    session.startGame();
    EXPECT_TRUE(ui.take().empty());
    EXPECT_EQ(session.populations().heldCount(), 20);
}

TEST_F(SessionTest, ControlsFollowTheGameStates) {
    // Idle shows Start, the explanation and the level items. Playing reverses each of these and
    // enables the selection buttons and the refresh button.
    const game::ControlsState idle = session.controls();
    EXPECT_TRUE(idle.startShown);
    EXPECT_FALSE(idle.advanceShown);
    EXPECT_FALSE(idle.selectAllEnabled || idle.clearSelectionEnabled || idle.refreshEnabled);
    EXPECT_TRUE(idle.levelItemsEnabled);
    EXPECT_TRUE(idle.explanationShown);

    scriptRedStart(random);
    session.startGame();
    const game::ControlsState playing = session.controls();
    EXPECT_FALSE(playing.startShown);
    EXPECT_TRUE(playing.advanceShown && playing.advanceEnabled);
    EXPECT_TRUE(playing.selectAllEnabled && playing.clearSelectionEnabled &&
                playing.refreshEnabled);
    EXPECT_FALSE(playing.levelItemsEnabled);
    EXPECT_FALSE(playing.explanationShown);
    EXPECT_EQ(playing.fieldHint, "L32");
    EXPECT_EQ(ui.controls(), playing) << "the window shows what the session decided";
}

}  // namespace
}  // namespace game_testing
