// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The language lines of the teaching tools (the class challenge code, the statistics of the
// generations and the export of a game), one block in every language file: the first line's
// number, then each text by its place in the block.
inline constexpr int kTeachingFirstLine = 54;

enum class TeachingText {
    ChallengeItem,          // Level menu item "Challenge code…"
    ChallengeTitle,         // the code dialog's title
    ChallengePrompt,        // the code dialog's question
    ChallengeInvalid,       // a code that is not one
    ChallengeLabel,         // "Challenge code: ", before the code in the caption and status line
    ClassMenu,              // the menu of the statistics and the export
    StatisticsItem,         // "Statistics…"
    StatisticsTitle,        // the statistics window's title
    MeanPlotTitle,          // "Mean length ± one standard deviation"
    ColoursTitle,           // "Flower colours"
    DefectCarriers,         // "Defect carriers"
    Generation,             // "Generation"
    SelectionDifferential,  // the explanation of S
    Response,               // the explanation of R
    RealisedHeritability,   // the explanation of R/S
    NoGameYet,              // the statistics window before any game
    SaveCsvItem,            // "Save game as CSV…"
    SaveRefused,            // before the path of a refused save
    CsvFiles,               // the file dialog's filter name
    NothingToSave,          // the export before any game
    Green,
    Red,
    Yellow,
    Orange,
    Saved,  // before the path of a saved game, in the status line
};

constexpr int teachingLine(TeachingText text) {
    return kTeachingFirstLine + static_cast<int>(text);
}

}  // namespace shell
