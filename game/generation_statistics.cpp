// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/generation_statistics.h"

#include <cmath>

namespace game {
namespace {

// The mean and deviation are taken over all kFieldSlots plants with divisor n, not n − 1. For two
// plants of 170 and 190, the mean is 180 and the deviation 10.
GenerationStatistics describe(const GenerationRecord& record) {
    GenerationStatistics s;
    s.generation = record.generation;
    double sum = 0.0;
    for (const genetics::PlantResult& plant : record.results) {
        sum += plant.length;
        // FlowerColour's value serves as the index into the four counts.
        ++s.colourCounts[static_cast<std::size_t>(plant.colour)];
        if (plant.defects > 0) {
            ++s.defectCarriers;
        }
    }
    const int n = genetics::kFieldSlots;
    s.meanLength = sum / n;
    double squares = 0.0;
    for (const genetics::PlantResult& plant : record.results) {
        const double d = plant.length - s.meanLength;
        squares += d * d;
    }
    s.lengthDeviation = std::sqrt(squares / n);
    return s;
}

}  // namespace

std::vector<GenerationStatistics> generationStatistics(
    const std::vector<GenerationRecord>& generations) {
    std::vector<GenerationStatistics> all;
    all.reserve(generations.size());
    for (const GenerationRecord& record : generations) {
        all.push_back(describe(record));
    }
    // Writing i + 1 < size avoids unsigned wrap-around when the list is empty. Each record pairs
    // with the next, which the history keeps in consecutive generations.
    for (std::size_t i = 0; i + 1 < generations.size(); ++i) {
        const GenerationRecord& parents = generations[i];
        if (!parents.bredNext) {
            continue;
        }
        GenerationStatistics::Step step;
        double sum = 0.0;
        for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
            if (parents.selected[slot]) {
                sum += parents.results[slot].length;
                ++step.selectedCount;
            }
        }
        if (step.selectedCount == 0) {
            continue;  // no parents: no step to describe
        }
        step.selectedMean = sum / step.selectedCount;
        step.selectionDifferential = step.selectedMean - all[i].meanLength;
        step.response = all[i + 1].meanLength - all[i].meanLength;
        // For example, a mean of 180, a selected mean of 190 and a next mean of 185 give S = 10, R
        // = 5 and a heritability of 0.5. When S is 0, the heritability stays empty.
        if (step.selectionDifferential != 0.0) {
            step.realisedHeritability = step.response / step.selectionDifferential;
        }
        all[i].step = step;
    }
    return all;
}

}  // namespace game
