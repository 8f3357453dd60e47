// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/hybrid_scoring.h"

namespace game {

// Colours and defects are counted separately, so a hybrid with defects counts under its colour and
// in withDefect as well.
HybridCounts countHybrids(const genetics::PlantResults& results) {
    HybridCounts counts;
    for (const genetics::PlantResult& r : results) {
        switch (r.colour) {
            case genetics::FlowerColour::Green:
                ++counts.green;
                break;
            case genetics::FlowerColour::Orange:
                ++counts.orange;
                break;
            case genetics::FlowerColour::Red:
                ++counts.red;
                break;
            case genetics::FlowerColour::Yellow:
                ++counts.yellow;
                break;
        }
        if (r.defects > 0) {
            ++counts.withDefect;
        }
    }
    return counts;
}

// Tests the penalties in the enum's order and returns the first that holds; for example, at level
// 3 one green hybrid gives GreenPlants even when the colours are also mixed and the defects
// partial.
Penalty firstPenalty(const HybridCounts& counts, int level) {
    constexpr int all = genetics::kFieldSlots;
    if (counts.green > 0) {
        return Penalty::GreenPlants;
    }
    // Mixed means no colour covers all kFieldSlots hybrids: at level 2, with 19 yellow and 1
    // orange, none of yellow, red or orange equals the total, so MixedColours applies.
    if (level >= 2 && counts.yellow != all && counts.red != all && counts.orange != all) {
        return Penalty::MixedColours;
    }
    // A field with no defects, or with defects in every hybrid, passes; defects in every hybrid
    // earn rule 50 instead.
    if (level == 3 && counts.withDefect > 0 && counts.withDefect < all) {
        return Penalty::PartialDefect;
    }
    return Penalty::None;
}

// The thresholds are strict: a mean length of exactly 150 or 200, or a deviation of exactly 8 or
// 16, triggers no rule. A mean of 140 with a deviation of 5 gives rules 20 and 23, in that order.
std::vector<ScoringRule> applicableScoringRules(double meanLength, double lengthDeviation,
                                                const HybridCounts& counts, int level) {
    std::vector<ScoringRule> rules;
    if (meanLength < 150.0) {
        rules.push_back({20, -500, true});
    }
    if (lengthDeviation > 16.0) {
        rules.push_back({21, -250, false});
    }
    if (meanLength > 200.0) {
        rules.push_back({22, 1000, false});
    }
    if (lengthDeviation < 8.0) {
        rules.push_back({23, 250, false});
    }
    if (counts.orange == genetics::kFieldSlots) {
        rules.push_back({24, 250, false});
    }
    if (level == 3 && counts.withDefect == genetics::kFieldSlots) {
        rules.push_back({50, 500, false});
    }
    return rules;
}

}  // namespace game
