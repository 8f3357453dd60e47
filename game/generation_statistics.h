// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "game/game_history.h"

namespace game {

// What one generation of a game shows a teacher, and the step that bred the next one from it.
struct GenerationStatistics {
    int generation = 0;
    double meanLength = 0.0;
    double lengthDeviation = 0.0;  // divisor 20, as the game shows it
    // Plants per flower colour, indexed by genetics::FlowerColour (green, red, yellow, orange).
    std::array<int, 4> colourCounts{};
    int defectCarriers = 0;  // plants with a defect count above 0 (counted at level 3 only)

    // The step to the next generation, once that is bred from this one's selection.
    struct Step {
        int selectedCount = 0;
        double selectedMean = 0.0;           // mean length of the selected plants
        double selectionDifferential = 0.0;  // S: selectedMean - meanLength
        double response = 0.0;               // R: the next generation's mean - meanLength
        // R / S, the realised heritability; none when S is 0.
        std::optional<double> realisedHeritability;
    };
    std::optional<Step> step;
};

// The statistics of every recorded generation, in order. A step is given for a generation whose
// selection bred a next generation that is recorded too.
std::vector<GenerationStatistics> generationStatistics(
    const std::vector<GenerationRecord>& generations);

}  // namespace game
