// SPDX-License-Identifier: GPL-3.0-or-later
// The hybrids: the final step of a game, its scoring, the high-score entry and the end.
#include <exception>

#include "game/game_session.h"
#include "game/hybrid_scoring.h"
#include "game/sound_choices.h"
#include "genetics/breeding.h"

namespace game {

void GameSession::finalStep() {
    controls_.advanceEnabled = false;  // no second final step while its boxes are open
    ui().setText(WindowText::Label9, line(10));
    // The selection is recorded before breeding replaces the populations it refers to.
    history_.recordSelection(selected_);
    genetics::breedHybrids(populations_, selected_, random_);
    evaluate(genetics::kLastGeneration);
    if (drawField(genetics::kLastGeneration)) {
        return;  // all green: the game is over and this step goes no further
    }

    // plantResults_ holds what evaluate just computed for the hybrids.
    const HybridCounts counts = countHybrids(plantResults_);
    // The breakdown is filled step by step and stored in breakdown_ on both ways out, the penalty
    // path and the scored path.
    ScoreBreakdown breakdown;
    breakdown.level = level_;
    breakdown.yield = score_;
    breakdown.greenHybrids = counts.green;
    std::string verdict;
    // The yield is shown before any penalty or scoring rule changes it.
    ui().setText(WindowText::Panel2, std::to_string(score_));
    ui().showInformation(line(16) + numbers_.fixed(meanLength_, 2, 3) +
                         ", var: " + numbers_.fixed(lengthDeviation_, 2, 3));
    ui().setText(WindowText::Label6, meanLengthText());

    // At most one penalty is taken. Any penalty zeroes the score and ends the game at once, so no
    // scoring rule, length record or high-score entry follows it.
    const Penalty penalty = firstPenalty(counts, level_);
    if (penalty != Penalty::None) {
        ui().playSound("o-oh.wav");
        switch (penalty) {
            case Penalty::GreenPlants:
                ui().showNotice(line(17) + std::to_string(counts.green) + line(18),
                                NoticePicture::Frustration);
                break;
            case Penalty::MixedColours:
                ui().showNotice(line(19), NoticePicture::Frustration);
                break;
            case Penalty::PartialDefect:
                ui().showNotice(line(51), NoticePicture::Frustration);
                break;
            // firstPenalty returned something else to get here; this case only keeps the switch
            // complete.
            case Penalty::None:
                break;
        }
        score_ = 0;
        breakdown.penalty = penalty;
        breakdown_ = breakdown;
        ui().setText(WindowText::Panel2, std::to_string(score_));
        endGame();
        return;
    }

    // Each applicable rule adds its line to the verdict, with "\r" as the box's line break, and
    // its score change to the running score; a rule with trumpet set plays it.
    for (const ScoringRule& rule :
         applicableScoringRules(meanLength_, lengthDeviation_, counts, level_)) {
        verdict += line(rule.line) + "\r";
        score_ += rule.scoreChange;
        breakdown.rules.push_back(rule);
        if (rule.trumpet) {
            ui().playSound("trumpet.wav");
        }
    }

    // Only a strictly longer mean length sets a record, so a tie keeps the old one.
    // newLengthRecord_ lets insertHighScore skip its own sound and message when the record notice
    // has just played.
    if (meanLength_ > lengthRecord_) {
        ui().playSound(std::string(recordCheerSound(random_)));
        ui().showNotice(line(25), NoticePicture::Money);
        ui().playSound("money.wav");
        lengthRecord_ = meanLength_;
        newLengthRecord_ = true;
        ui().setText(WindowText::Label8, numbers_.fixed(lengthRecord_, 1, 3));
    } else {
        newLengthRecord_ = false;
    }

    // When no rule applied, a single fallback line stands as the verdict.
    if (verdict.empty()) {
        verdict = line(26);
        ui().playSound("hmm.wav");
    }
    // The box covers the field, so its picture is kept before the box opens and painted back after
    // it closes.
    ui().saveFieldPicture();
    ui().showInformation(verdict);
    ui().restoreFieldPicture();

    breakdown.score = score_;
    breakdown_ = breakdown;
    ui().setText(WindowText::Panel2, std::to_string(score_));
    controls_.advanceCaption = line(4);
    // Only a score strictly above the table's lowest entry is inserted.
    if (score_ > lowestHighScore_) {
        insertHighScore();
    } else {
        ui().showInformation(line(27));
    }
    endGame();
}

void GameSession::insertHighScore() {
    if (!newLengthRecord_) {
        ui().playSound(std::string(highScoreSound(random_)));
        ui().showInformation(line(7));
    }
    int row = 0;
    // When the score board refuses the entry, the error is shown and no table appears; the caller
    // still runs endGame.
    try {
        // The table stores the mean length rounded half to even, with the row it returns used to
        // highlight the new entry.
        row = scoreBoard_.insert(score_, playerName_, genetics::roundHalfEven(meanLength_), level_);
    } catch (const std::exception& refused) {
        ui().showError(refused.what());  // the list is not shown; the game still ends
        return;
    }
    showBestOfList();  // the game may be the new best
    ui().showHighScores(row);
}

void GameSession::endGame() {
    // The final generation is redrawn; when drawField reports the game over, the controls are left
    // as they are.
    if (drawField(genetics::kLastGeneration)) {
        return;
    }
    selectedCount_ = 0;  // the parents' two flags stay set until the next start clears them
    controls_.startShown = false;
    controls_.selectAllEnabled = false;
    controls_.clearSelectionEnabled = false;
    controls_.refreshEnabled = false;
    controls_.advanceCaption = line(28);
    controls_.advanceShown = true;
    controls_.advanceEnabled = true;
    controls_.fieldHint = line(29);
    generation_ = 5;
}

}  // namespace game
