// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "genetics/locus_rules.h"
#include "genetics/phenotype.h"
#include "genetics/plant.h"

namespace genetics {

// One allele of a plant by its place: chromosome pair, slot, and half (0 first, 1 second).
struct AllelePlace {
    int chromosome = 0;
    int slot = 0;
    int half = 0;

    friend bool operator==(const AllelePlace&, const AllelePlace&) = default;
};

// What a length locus adds to the plant's length sum, and by which rule: a "Q" allele on either
// homolog adds twice the larger effect; "q" on both adds the second homolog's effect.
struct LengthContribution {
    using Rule = LengthRule;
    int chromosome = 0;
    int slot = 0;
    Rule rule = Rule::Dominant;
    double amount = 0.0;
};

// Why a plant looks as it does at a level, by the rules of evaluatePlant: everything but the
// noise drawn when it was evaluated.
struct PhenotypeReasons {
    FlowerColour colour = FlowerColour::Green;
    std::vector<AllelePlace> redAlleles;      // every "R" at a colour locus
    std::vector<int> yellowPairs;             // chromosomes with "y" on both halves (levels 2, 3)
    bool yellowCounts = false;                // level 2 or 3
    std::vector<LengthContribution> lengths;  // every locus that adds to the sum, in slot order
    double lengthSum = 0.0;
    std::int32_t lengthBeforeNoise = 100;    // sum x 8 + 100, rounded half to even
    std::vector<AllelePlace> defectAlleles;  // every "G" counted (level 3 only)
    std::int32_t defectCost = 0;             // 10 per "G" counted
    // lengthBeforeNoise - defectCost; the length shown is this plus the noise, -10..+9.
    std::int32_t expectedLength = 100;
};

PhenotypeReasons explainPhenotype(const Plant& plant, int level);

}  // namespace genetics
