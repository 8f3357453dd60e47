// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/controls_state.h"
#include "game/front_end.h"
#include "game/game_history.h"
#include "game/hybrid_scoring.h"
#include "game/number_format.h"
#include "game/score_board.h"
#include "genetics/phenotype.h"
#include "genetics/plant.h"
#include "genetics/plant_inspection.h"
#include "genetics/population.h"
#include "genetics/random_source.h"
#include "text/language_table.h"

namespace game {

// One game after another: the start, the five generations, the player's selection, the final
// scoring, the end of a game and the all-green game-over rule, and the level. One session lives
// for the whole run and owns every plant of the running game.
//
// The session reaches the player only through its FrontEnd, takes every text from the language
// table by line number when it needs it, and draws every chance from the one random source.
//
// A game runs through these states:
//   idle     generation 0, no plants; Start shown, explanation over the field
//   playing  generation 0..3 on display; the next-generation button shown
//   ended    generation 5, the hybrids (generation 4) on display; the next click on the
//            next-generation button ends the game (resetGame)
// A field that turns all green runs the game-over rule, which returns to idle at once. When it
// fires in the middle of a step (generation 3 or the hybrids), that step stops there: nothing
// of it follows the game over, so the player is left with the Start button.
//
// The handlers of Start, the next-generation button, select all, clear selection, redraw and the
// level items do nothing when called while their control is hidden or disabled, as the window
// lets no such click through. A click on the field does nothing once the game has ended.
//
// A missing language line (shell::LanguageLineMissing) never leaves a handler: the handler
// shows the message, "List index out of bounds (n)", in an error box and goes no further. When
// it was startGame, advanceGeneration, resetGame or the game-over rule, the game under way is
// then ended: its plants leave the table once, the controls return to the idle look and
// generation is 0 (texts that cannot be fetched keep their previous value). The selection
// handlers need no such repair: a slot's flag, the count and its marker change together before
// the status text is fetched.
class GameSession {
  public:
    GameSession(FrontEnd& frontEnd, const shell::LanguageTable& language, ScoreBoard& scoreBoard,
                genetics::RandomSource& random, const genetics::Plant& founder,
                NumberFormat numbers = NumberFormat::system());

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session's part of the window's start-up sequence, which a language change repeats:
    // the length record becomes 180.0 and the next-generation button's caption line 4; the
    // controls' state is published.
    void startUp();

    // Button1Click, the Start button.
    void startGame();
    // advanceClick, the next-generation button: the next generation, the final step, or the
    // end of an ended game.
    void advanceGeneration();
    // Ends the game and returns to idle. The game's plants leave the table; they are kept only
    // to be looked inside, and released at the next start.
    void resetGame();
    // Gives up the game under way (generations 0 to 3, while the player may select): it ends
    // at once with no score and nothing entered, as an all-green field ends it but without its
    // notice, and its plants may be looked inside. Nothing at any other time. The window asks
    // the player first.
    void giveUp();
    // Whether giveUp would end a game now.
    static bool canGiveUp(const ControlsState& state) {
        return state.advanceShown && state.advanceEnabled && state.selectAllEnabled;
    }
    // Level_1Click, level_2Click, Level_3Click: level 1..3; only while no game runs.
    void chooseLevel(int level);

    // PaintBox1MouseDown: a click at x pixels on the field toggles the slot there.
    void toggleSelection(int x);
    // Toggles slot 1..20 as a click on it does (the keyboard's way); nothing for any other
    // number.
    void toggleSlot(int slot);
    // selallClick.
    void selectAll();
    // RadioGroup1Click, the clear-selection button BitBtn1.
    void clearSelectionClick();

    // refreshbtnClick: draws the field of the population on show again, with the score.
    void refreshField();
    // Draws the field of the population on show again after a box or dialog has covered it;
    // nothing while no game's plants are held.
    void redrawField();

    int generation() const { return generation_; }
    int level() const { return level_; }
    std::int32_t score() const { return score_; }
    std::int32_t lowestHighScore() const { return lowestHighScore_; }
    int selectedCount() const { return selectedCount_; }
    bool isSelected(int slot) const { return selected_[slot]; }
    const std::string& playerName() const { return playerName_; }
    double lengthRecord() const { return lengthRecord_; }
    bool newLengthRecord() const { return newLengthRecord_; }
    double meanLength() const { return meanLength_; }
    double lengthDeviation() const { return lengthDeviation_; }
    bool allGreen() const { return allGreen_; }
    const genetics::PlantResults& plantResults() const { return plantResults_; }
    const genetics::PopulationTable& populations() const { return populations_; }
    // The record of the running game, or of the last one until the next start: every
    // generation bred, as evaluated, and the selection that bred the next.
    const GameHistory& history() const { return history_; }
    const ControlsState& controls() const { return controls_; }
    // How the score of the game was made, once its hybrids have been scored, until the next
    // start; nothing before, and nothing for a game that ended otherwise.
    const std::optional<ScoreBreakdown>& scoreBreakdown() const { return breakdown_; }

    // Looking inside plants, after a game only: the plants of the game on display once it has
    // ended, and after it (whether it ended by the last click, an all-green field or an error)
    // those of the game that ended last, until the next start. Every meiosis of a game is
    // recorded for this; the records change no draw.
    bool canLookInside() const;
    // The generation that was on display when the game ended; -1 when looking inside is not
    // allowed.
    int lookInsideGeneration() const;
    // The plant in that place of the game that may be looked inside, with the evaluation shown
    // for it; nothing when looking inside is not allowed or the place is empty.
    std::optional<genetics::PlantInspection> lookInside(int generation, int slot) const;

  private:
    enum class Handler { Game, Other };

    // Runs one handler: reports a missing language line, repairs the game when needed, and
    // publishes the controls' final state.
    void handle(Handler kind, const std::function<void()>& body);
    // The front end, after publishing any change of the controls not yet published.
    FrontEnd& ui();
    void publishControls(bool always = false);

    const std::string& line(int n) const;
    std::string lineOr(int n, const std::string& fallback) const;

    void advance();
    void finalStep();
    void insertHighScore();
    void endGame();
    void reset();
    void abandonGame();
    void enterIdleLook();
    void gameOverRule();

    void evaluate(int generation);
    // DrawField: the field, the score, the game-over rule when all are green, the mean length.
    // Returns true when the game-over rule ended the game.
    bool drawField(int generation);
    int populationOnShow() const;
    // Label3 and Label4: the best game of the high-score list and its player.
    void showBestOfList();
    std::string meanLengthText() const;

    void clearSelection();
    // Keeps the plants of the game that is ending for looking inside, and empties the table.
    void keepFinishedGame();

    // A game's plants with the records of their gametes, as far as the game got; its level
    // and each generation's evaluation stay in the history.
    struct PlayedGame {
        genetics::PopulationTable plants;
        int lastGeneration = -1;  // the generation on display at the end
    };

    FrontEnd& frontEnd_;
    const shell::LanguageTable& language_;
    ScoreBoard& scoreBoard_;
    genetics::RandomSource& random_;
    const genetics::Plant& founder_;
    NumberFormat numbers_;

    genetics::PopulationTable populations_;
    GameHistory history_;
    PlayedGame finished_;  // the game that ended last, until the next start
    genetics::PlantResults plantResults_;
    genetics::SelectionFlags selected_;
    int selectedCount_ = 0;
    int generation_ = 0;
    std::int32_t score_ = 0;
    std::int32_t lowestHighScore_ = 0;
    double meanLength_ = 0.0;
    double lengthDeviation_ = 0.0;
    std::string playerName_;
    double lengthRecord_ = 180.0;
    bool newLengthRecord_ = false;
    bool allGreen_ = false;
    int level_ = 1;

    std::optional<ScoreBreakdown> breakdown_;
    ControlsState controls_;
    ControlsState published_;  // what the window shows: the layout's look until told otherwise
};

}  // namespace game
