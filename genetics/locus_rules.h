// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

#include "genetics/phenotype.h"
#include "genetics/plant.h"

namespace genetics {

// Which rule made a length locus add to the plant's length sum.
enum class LengthRule { Dominant, Recessive };

// Walks every chromosome pair and slot of a plant and reports what each locus rule finds at a
// level, in pair and slot order, to the visitor:
//   length(pair, slot, rule, amount)  a "Q" on either homolog adds twice the larger effect;
//                                     "q" on both adds the second homolog's effect
//   redAllele(pair, slot, half)       an "R" at a colour locus (half 0 first, 1 second)
//   yellowPair(pair, slot)            "y" on both halves of a colour locus (levels 2 and 3)
//   defectAllele(pair, slot, half)    a "G" at a defect locus (level 3 only)
// Allocation-free: evaluatePlant runs through it for every plant of every generation.
template <typename Visitor>
inline void visitLocusRules(const Plant& plant, int level, Visitor&& visitor) {
    const bool yellowCounts = level == 2 || level == 3;
    const int pairs = std::clamp(plant.firstHalf.chromosomeCount, 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        const Chromosome& first = plant.firstHalf.chromosomes[n];
        const Chromosome& second = plant.secondHalf.chromosomes[n];
        const int slotCount = std::clamp(first.locusCount, 0, kMaxLoci);
        for (int l = 1; l <= slotCount; ++l) {
            const Locus& x = first.loci[l];
            const Locus& y = second.loci[l];
            if (x.kind == kLengthDominant || y.kind == kLengthDominant) {
                visitor.length(n, l, LengthRule::Dominant, 2.0 * std::max(x.effect, y.effect));
            }
            if (x.kind == kLengthRecessive && y.kind == kLengthRecessive) {
                visitor.length(n, l, LengthRule::Recessive, y.effect);
            }
            if (x.kind == kColour) {
                if (x.name == "R") {
                    visitor.redAllele(n, l, 0);
                }
                if (y.name == "R") {
                    visitor.redAllele(n, l, 1);
                }
                if (yellowCounts && x.name == "y" && y.name == "y") {
                    visitor.yellowPair(n, l);
                }
            }
            if (level == 3 && x.kind == kDefect) {
                if (x.name == "G") {
                    visitor.defectAllele(n, l, 0);
                }
                if (y.name == "G") {
                    visitor.defectAllele(n, l, 1);
                }
            }
        }
    }
}

// The colour shown for what the colour loci found: red and yellow together make orange.
inline FlowerColour flowerColourFor(bool red, bool yellow) {
    return red && yellow ? FlowerColour::Orange
           : red         ? FlowerColour::Red
           : yellow      ? FlowerColour::Yellow
                         : FlowerColour::Green;
}

// The length before noise and defects: the sum x 8 + 100, rounded half to even.
inline std::int32_t lengthBeforeNoiseFor(double lengthSum) {
    return roundHalfEven(lengthSum * 8.0 + 100.0);
}

// What the counted "G" alleles take off the length (level 3 only; none are counted below it).
inline std::int32_t defectCostFor(std::int32_t defects) {
    return 10 * defects;
}

}  // namespace genetics
