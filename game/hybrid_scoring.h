// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <vector>

#include "genetics/phenotype.h"

namespace game {

// What the final scoring counts over the twenty hybrids.
struct HybridCounts {
    int green = 0;
    int orange = 0;
    int red = 0;
    int yellow = 0;
    int withDefect = 0;  // defect count above 0
};

HybridCounts countHybrids(const genetics::PlantResults& results);

// The penalties, of which only the first that holds applies; any of them sets the score to 0
// and skips the scoring rules.
enum class Penalty {
    None,
    GreenPlants,    // a green hybrid, at any level
    MixedColours,   // levels 2 and 3: not all yellow, all red or all orange
    PartialDefect,  // level 3: the defect in some but not all hybrids
};

Penalty firstPenalty(const HybridCounts& counts, int level);

// One scoring rule that applied: the language line added to the verdict and the score change.
struct ScoringRule {
    int line;
    int scoreChange;
    bool trumpet;  // played as soon as the rule applies
    friend bool operator==(const ScoringRule&, const ScoringRule&) = default;
};

// The scoring rules that apply, in the order they are tested: short plants, uneven plants, tall
// plants, even plants, all orange, defect fixed. Each is tested on its own.
std::vector<ScoringRule> applicableScoringRules(double meanLength, double lengthDeviation,
                                                const HybridCounts& counts, int level);

// How a game's score was made, for the player to read after the final step: the yield of the
// hybrids, then the penalty that set it to 0, or the rules that changed it, and the score.
struct ScoreBreakdown {
    int level = 1;
    std::int32_t yield = 0;  // the hybrids' yield, before any penalty or rule
    Penalty penalty = Penalty::None;
    int greenHybrids = 0;             // for the penalty of green hybrids
    std::vector<ScoringRule> rules;   // in the order they applied; none under a penalty
    std::int32_t score = 0;           // the game's score
};

}  // namespace game
