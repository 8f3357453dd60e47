// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_session.h"

#include "game/sound_choices.h"

#include <algorithm>

#include "game/text_prefix.h"
#include "genetics/breeding.h"

namespace game {
namespace {

// A player's name is cut to its first 25 characters; a name that is empty after cutting becomes
// "anoniem".
constexpr std::size_t kPlayerNameLength = 25;
// The best player's name on Label4 is cut to its first 11 characters, after "by: ".
constexpr std::size_t kBestPlayerShown = 11;
// generation_ holds 5 once a game has ended. populationOnShow and lookInsideGeneration then read
// kLastGeneration, the hybrids, instead.
constexpr int kEnded = 5;

}  // namespace

GameSession::GameSession(FrontEnd& frontEnd, const shell::LanguageTable& language,
                         ScoreBoard& scoreBoard, genetics::RandomSource& random,
                         const genetics::Plant& founder, NumberFormat numbers)
    : frontEnd_(frontEnd),
      language_(language),
      scoreBoard_(scoreBoard),
      random_(random),
      founder_(founder),
      numbers_(std::move(numbers)) {
    // Every meiosis is recorded so that lookInside can show it later. keepFinishedGame turns this
    // on again for each fresh table it puts in place.
    populations_.keepGameteRecords(true);
}

// --- Handler frame -------------------------------------------------------------------------

void GameSession::handle(Handler kind, const std::function<void()>& body) {
    // Only a missing language line is caught here. Whether the body finished or stopped part-way,
    // the controls are published afterwards, so the window shows the state the body reached.
    try {
        body();
    } catch (const shell::LanguageLineMissing& missing) {
        // The window keeps the look it had; the repair below decides what it shows next.
        frontEnd_.showError(missing.what());
        // Only game handlers need repair. abandonGame uses lineOr, so the repair cannot itself
        // raise another missing line.
        if (kind == Handler::Game) {
            abandonGame();
        }
    }
    publishControls();
}

FrontEnd& GameSession::ui() {
    // Any control change made earlier in the same handler reaches the window before the front end
    // plays a sound, opens a box or draws.
    publishControls();
    return frontEnd_;
}

void GameSession::publishControls(bool always) {
    // Unchanged state is not sent twice. startUp passes always because a language change repeats
    // start-up and the window needs the full state again.
    if (always || controls_ != published_) {
        published_ = controls_;
        frontEnd_.controlsChanged(controls_);
    }
}

const std::string& GameSession::line(int n) const {
    return language_.lineAt(n);
}

std::string GameSession::lineOr(int n, const std::string& fallback) const {
    // With a table of 3 lines, lineOr(4, x) returns x and does not throw.
    return n >= 0 && n < language_.lineCount() ? language_.lineAt(n) : fallback;
}

// --- Start-up and level --------------------------------------------------------------------

void GameSession::startUp() {
    handle(Handler::Other, [this] {
        lengthRecord_ = 180.0;
        controls_.advanceCaption = line(4);
        publishControls(true);
    });
}

void GameSession::chooseLevel(int level) {
    // A level outside 1..3 is ignored. So is any level chosen while a game runs, because the level
    // items are disabled then.
    if (level < 1 || level > 3 || !controls_.levelItemsEnabled) {
        return;
    }
    handle(Handler::Other, [this, level] {
        controls_.checkedLevel = level;
        level_ = level;
        // The level picks its explanation file: level 2 loads index 1, "tekst2.rtf".
        static const char* const kExplanations[] = {"tekst.rtf", "tekst2.rtf", "tekst3.rtf"};
        ui().loadExplanation(kExplanations[level - 1]);
    });
}

// --- Start ---------------------------------------------------------------------------------

void GameSession::startGame() {
    if (!controls_.startShown) {
        return;
    }
    handle(Handler::Game, [this] {
        // The last game's kept plants and its score breakdown are dropped only now. Until this
        // point they could still be looked inside.
        finished_ = PlayedGame{};  // the last game's plants are released now
        breakdown_.reset();
        controls_.startShown = false;
        controls_.advanceShown = true;
        controls_.fieldHint = line(32);
        generation_ = 0;
        ui().playSound("ding2.wav");
        controls_.explanationShown = false;
        ui().setText(WindowText::Label9, line(33));
        controls_.advanceEnabled = true;
        controls_.clearSelectionEnabled = true;
        controls_.selectAllEnabled = true;
        controls_.refreshEnabled = true;
        controls_.levelItemsEnabled = false;
        score_ = 0;
        ui().setText(WindowText::Panel2, "0000");

        lowestHighScore_ = scoreBoard_.lowestScore();
        showBestOfList();
        ui().setText(WindowText::Label6, "100");
        // A negative largest length from the score board is shown as a record of 0.
        lengthRecord_ = std::max(0, scoreBoard_.largestLength());
        ui().setText(WindowText::Label8, numbers_.fixed(lengthRecord_, 1, 3));
        // The new field starts with no slot selected and no marker drawn.
        clearSelection();

        playerName_ = firstCharacters(ui().askPlayerName(), kPlayerNameLength);
        if (playerName_.empty()) {
            playerName_ = "anoniem";
        }
        ui().setText(WindowText::Caption, playerName_ + line(34));

        // This order is needed: the history restarts before evaluate records generation 0, and
        // drawField reads the results and the all-green flag that evaluate has just set.
        history_.begin(level_);
        genetics::makeStartPopulation(populations_, founder_, random_);
        ui().clearField();
        evaluate(0);
        drawField(0);  // an all-green start ends the game here
    });
}

// --- The next generation -------------------------------------------------------------------

void GameSession::advanceGeneration() {
    if (!controls_.advanceShown || !controls_.advanceEnabled) {
        return;
    }
    handle(Handler::Game, [this] { advance(); });
}

void GameSession::advance() {
    const int g = generation_;
    // In the ended state the next click only ends the game.
    if (g == kEnded) {
        reset();
        return;
    }
    if ((g == 3 && selectedCount_ != 2) || selectedCount_ == 0) {
        // The error box covers the field, so the field's picture is saved and put back around it.
        ui().saveFieldPicture();
        ui().showError(line(g == 3 ? 30 : 31));
        ui().restoreFieldPicture();
        clearSelection();
        ui().setText(WindowText::Panel3, std::to_string(selectedCount_) + line(49));
        return;
    }
    if (g == 0 || g == 1) {
        ui().setText(WindowText::Label9, std::to_string(g + 2) + line(8));
    }
    ui().setText(WindowText::Panel3, line(11));

    const int n = g + 1;
    generation_ = n;
    // The step to the last generation, the hybrids, is handled by finalStep rather than by
    // breeding here.
    if (n == genetics::kLastGeneration) {
        finalStep();
        return;
    }
    // The parents are copied first because breedOffspring calls clearSelection while it breeds,
    // which empties selected_.
    const genetics::SelectionFlags parents = selected_;
    // The selection is recorded before evaluate(n) adds generation n, so it attaches to generation
    // g, which is still the last record.
    history_.recordSelection(parents);
    genetics::breedOffspring(
        populations_, n, parents, [this] { clearSelection(); }, random_);
    evaluate(n);
    if (drawField(n)) {
        return;  // all green: the game is over and this step goes no further
    }
    if (n == 3) {
        ui().showInformation(line(12));
        std::string hint = line(13);
        if (level_ == 1) {
            hint += line(14);
        } else if (level_ == 3) {
            hint += line(52);
        }
        controls_.fieldHint = hint;
        ui().setText(WindowText::Label9, line(9));
        clearSelection();
        controls_.advanceCaption = line(15);
    }
}

// --- End of a game -------------------------------------------------------------------------

void GameSession::giveUp() {
    // Outside generations 0 to 3, while selecting is allowed, giving up does nothing.
    if (!canGiveUp(controls_)) {
        return;
    }
    handle(Handler::Game, [this] { reset(); });
}

void GameSession::resetGame() {
    handle(Handler::Game, [this] { reset(); });
}

void GameSession::reset() {
    enterIdleLook();
    generation_ = 0;
    // reset fetches its texts with line, so a missing line here reaches handle, which then
    // abandons the game.
    controls_.advanceCaption = line(4);
    controls_.fieldHint = line(5);
}

void GameSession::abandonGame() {
    enterIdleLook();
    generation_ = 0;
    // Texts that cannot be fetched keep their previous value, so the repair finishes even without
    // these lines.
    controls_.advanceCaption = lineOr(4, controls_.advanceCaption);
    controls_.fieldHint = lineOr(5, controls_.fieldHint);
}

void GameSession::enterIdleLook() {
    // The plants are moved out before the controls change, so the idle look never sits over a
    // table still holding the game.
    keepFinishedGame();  // empties every place, so nothing is released twice
    controls_.startShown = true;
    controls_.advanceShown = false;
    controls_.selectAllEnabled = false;
    controls_.clearSelectionEnabled = false;
    controls_.refreshEnabled = false;
    controls_.levelItemsEnabled = true;
    controls_.explanationShown = true;
    ui().clearField();
}

void GameSession::keepFinishedGame() {
    finished_.plants = std::move(populations_);
    // A moved-from table is replaced by a fresh one, and gamete recording is switched on again for
    // it.
    populations_ = genetics::PopulationTable();
    populations_.keepGameteRecords(true);
    finished_.lastGeneration = -1;
    // This searches down from the last generation for the highest one filled. If none is filled,
    // lastGeneration stays -1, which forbids looking inside.
    for (int g = genetics::kLastGeneration; g >= 0; --g) {
        if (finished_.plants.isFilled(g)) {
            finished_.lastGeneration = g;
            break;
        }
    }
}

void GameSession::gameOverRule() {
    // The game-over sound is drawn from the session's one random source.
    ui().playSound(std::string(gameOverSound(random_)));
    ui().showNotice(line(6), NoticePicture::Cow);
    reset();
}

// --- Evaluation and drawing ----------------------------------------------------------------

void GameSession::evaluate(int generation) {
    const genetics::PopulationEvaluation e =
        genetics::evaluatePopulation(populations_, generation, level_, random_);
    plantResults_ = e.results;
    meanLength_ = e.meanLength;
    lengthDeviation_ = e.lengthDeviation;
    allGreen_ = e.allGreen;
    score_ = e.yieldScore;
    // Each evaluated generation goes into the history with its results, so statistics and export
    // see it even after the table is emptied.
    history_.recordGeneration(generation, populations_, plantResults_);
}

bool GameSession::drawField(int generation) {
    FieldView view;
    for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
        view.names[slot] = std::string(populations_.at(generation, slot).name());
    }
    view.results = plantResults_;
    // Gap markers are drawn except in the ended state.
    view.gapMarkers = generation_ != kEnded;
    ui().drawField(view);
    // The last generation takes no selection, so no markers are redrawn on it.
    if (generation < genetics::kLastGeneration) {
        // A drawn field shows every marker unselected: the selection still in force is drawn
        // over it, so the field agrees with the flags and the status line.
        for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
            if (selected_[slot]) {
                ui().drawMarker(slot, true);
            }
        }
    }
    // The score is written before the game-over rule may end the game, and the mean length after
    // it, so both show even on an all-green field.
    ui().setText(WindowText::Panel2, std::to_string(score_));
    bool over = false;
    if (allGreen_) {
        gameOverRule();
        over = true;
    }
    ui().setText(WindowText::Label6, meanLengthText());
    return over;
}

void GameSession::showBestOfList() {
    ui().setText(WindowText::Label3, "High:" + scoreBoard_.cell(1, 1));
    ui().setText(WindowText::Label4,
                 "by: " + firstCharacters(scoreBoard_.cell(4, 1), kBestPlayerShown));
}

int GameSession::populationOnShow() const {
    return generation_ == kEnded ? genetics::kLastGeneration : generation_;
}

std::string GameSession::meanLengthText() const {
    // The mean is rounded half to even: 182.5 becomes 182, giving "182 ± " followed by the
    // formatted deviation.
    return std::to_string(genetics::roundHalfEven(meanLength_)) + " \u00b1 " +
           numbers_.fixed(lengthDeviation_, 1, 2);
}

void GameSession::refreshField() {
    // Refresh works only while its button is enabled and the generation on show still holds
    // plants.
    if (!controls_.refreshEnabled || !populations_.isFilled(populationOnShow())) {
        return;
    }
    handle(Handler::Game, [this] {
        if (!drawField(populationOnShow())) {
            ui().setText(WindowText::Panel2, std::to_string(score_));
        }
    });
}

void GameSession::redrawField() {
    // Nothing is redrawn in the idle look or when the shown generation is empty.
    if (controls_.startShown || !populations_.isFilled(populationOnShow())) {
        return;  // no game's plants are on show
    }
    handle(Handler::Game, [this] { drawField(populationOnShow()); });
}

}  // namespace game

namespace game {

bool GameSession::canLookInside() const {
    return lookInsideGeneration() >= 0;
}

int GameSession::lookInsideGeneration() const {
    // In the ended state the hybrids may be inspected. In the idle look, the generation shown when
    // the last game ended may be inspected, or none (-1) if no game was kept. During play, nothing
    // may be inspected.
    if (generation_ == kEnded) {
        return genetics::kLastGeneration;
    }
    if (controls_.startShown) {
        return finished_.lastGeneration;
    }
    return -1;
}

std::optional<genetics::PlantInspection> GameSession::lookInside(int generation, int slot) const {
    if (!canLookInside() || generation < 0 || generation > genetics::kLastGeneration || slot < 1 ||
        slot > genetics::kFieldSlots) {
        return std::nullopt;
    }
    const bool ended = generation_ == kEnded;
    // An ended game still holds its plants in the table. Once the session is idle, they sit in
    // finished_.
    const genetics::PopulationTable& plants = ended ? populations_ : finished_.plants;
    if (plants.find(generation, slot) == nullptr) {
        return std::nullopt;
    }
    // The history holds the running or the last game until the next start.
    std::optional<genetics::PlantResult> shown;
    // A generation with no history record is inspected without a shown evaluation.
    if (const GenerationRecord* record = history_.find(generation)) {
        shown = record->results[slot];
    }
    // The history's level is the level of the game inspected; level_ may have been changed by
    // chooseLevel since that game ended.
    return genetics::inspectPlant(plants, generation, slot, history_.level(), shown);
}

}  // namespace game
