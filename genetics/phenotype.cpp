// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/phenotype.h"

#include <algorithm>
#include <cmath>

#include "genetics/locus_rules.h"

namespace genetics {

// The final return is reached only for a value outside the four enumerators, and then gives the
// same colour as Green.
Rgb colourRgb(FlowerColour colour) {
    switch (colour) {
        case FlowerColour::Green:
            return {0, 128, 0};
        case FlowerColour::Red:
            return {255, 0, 0};
        case FlowerColour::Yellow:
            return {255, 255, 0};
        case FlowerColour::Orange:
            return {255, 153, 0};
    }
    return {0, 128, 0};
}

int yieldWeight(FlowerColour colour) {
    switch (colour) {
        case FlowerColour::Green:
            return 2;
        case FlowerColour::Red:
            return 3;
        case FlowerColour::Orange:
            return 4;
        case FlowerColour::Yellow:
            return 6;
    }
    // As in colourRgb, a value outside the enumerators falls back to the Green weight.
    return 2;
}

std::int32_t roundHalfEven(double value) {
    // std::nearbyint rounds in the current floating-point rounding mode, which under the default
    // round-to-nearest mode sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

namespace {

// Sums what the locus rules find without keeping where: the game's own evaluation.
struct PlantTally {
    double sum = 0.0;
    std::int32_t defects = 0;
    bool red = false;
    bool yellow = false;

    // Only the amount is kept. Its callbacks arrive in slot order, the same order in which
    // explainPhenotype sums, so both sums round alike.
    void length(int, int, LengthRule, double amount) { sum += amount; }
    void redAllele(int, int, int) { red = true; }
    void yellowPair(int, int) { yellow = true; }
    // Each reported allele counts once, so two "G" at one locus count as two.
    void defectAllele(int, int, int) { ++defects; }
};

}  // namespace

PlantResult evaluatePlant(const Plant& plant, int level, RandomSource& random) {
    PlantTally tally;
    visitLocusRules(plant, level, tally);

    PlantResult result;
    result.colour = flowerColourFor(tally.red, tally.yellow);
    // This is the only draw per plant: 0..19 maps to -10..+9, so a draw of 3 gives -7.
    const int noise = random.uniformInt(20) - 10;
    // The noise is added to the rounded pre-noise length, and the defect cost is then taken off,
    // in whole numbers.
    result.length = noise + lengthBeforeNoiseFor(tally.sum);
    result.length -= defectCostFor(tally.defects);
    result.defects = tally.defects;
    return result;
}

std::string_view familyPrefix(std::string_view name, int generation) {
    // The generation is clamped to 0..10 and then capped at the name's size, so substr never goes
    // past the end: "abc" at generation 2 gives "ab", and at generation 5 gives "abc".
    const auto wanted = static_cast<std::size_t>(std::clamp(generation, 0, 10));
    return name.substr(0, std::min(wanted, name.size()));
}

PopulationEvaluation evaluatePopulation(const PopulationTable& table, int generation, int level,
                                        RandomSource& random) {
    PopulationEvaluation out;
    // The sentinel makes slot 1 start a family.
    std::string_view previousPrefix = "*";  // no plant name starts with it
    double total = 0.0;
    for (int i = 1; i <= kFieldSlots; ++i) {
        const Plant& plant = table.at(generation, i);
        PlantResult result = evaluatePlant(plant, level, random);
        const std::string_view prefix = familyPrefix(plant.name(), generation);
        // Generation 0 prefixes are all empty, so that generation never marks a shared family. A
        // matching prefix leaves previousPrefix unchanged, so each slot is compared with the slot
        // just before it: prefixes a, a, b give false, true, false.
        if (generation != 0 && prefix == previousPrefix) {
            result.sameFamily = true;
        } else {
            result.sameFamily = false;
            previousPrefix = prefix;
        }
        total += result.length;
        if (result.colour != FlowerColour::Green) {
            out.allGreen = false;
        }
        out.results[i] = result;
    }
    // This is the mean over all twenty slots.
    out.meanLength = total / kFieldSlots;

    double squares = 0.0;
    std::int32_t yield = 0;
    for (const PlantResult& r : out.results) {
        const double offset = r.length - out.meanLength;
        squares += offset * offset;
        if (generation == kLastGeneration) {
            // The yield is only summed in the last generation: a yellow plant of length 120 adds
            // 720.
            yield += r.length * yieldWeight(r.colour);
        }
    }
    // The divisor is 20, not 19, so this is the population standard deviation.
    out.lengthDeviation = std::sqrt(squares / kFieldSlots);
    // An all-green field scores 0 even in the last generation.
    out.yieldScore = out.allGreen ? 0 : yield;
    return out;
}

}  // namespace genetics
