// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "genetics/population.h"
#include "genetics/random_source.h"

namespace genetics {

enum class FlowerColour { Green, Red, Yellow, Orange };

struct Rgb {
    int red;
    int green;
    int blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb colourRgb(FlowerColour colour);
// The colour's weight in the yield score: green 2, red 3, orange 4, yellow 6.
int yieldWeight(FlowerColour colour);

struct PlantResult {
    std::int32_t length = 0;
    FlowerColour colour = FlowerColour::Green;
    std::int32_t defects = 0;  // "G" alleles counted at level 3; 0 at levels 1 and 2
    bool sameFamily = false;   // same name prefix as the plant in the slot before

    friend bool operator==(const PlantResult&, const PlantResult&) = default;
};

using PlantResults = SlotArray<PlantResult, kFieldSlots>;

struct PopulationEvaluation {
    PlantResults results;
    double meanLength = 0.0;
    double lengthDeviation = 0.0;  // divisor 20
    std::int32_t yieldScore = 0;   // generation 4 only, and 0 when all are green
    bool allGreen = true;
};

// Rounds to the nearest integer, a half going to the even neighbour.
std::int32_t roundHalfEven(double value);

// Length, colour and defects of one plant at level 1..3. Draws one integer 0..19, the noise.
PlantResult evaluatePlant(const Plant& plant, int level, RandomSource& random);

// The first `generation` characters of a plant's name: the name of its parent in generations
// 1 to 3, empty in generation 0.
std::string_view familyPrefix(std::string_view name, int generation);

// Evaluates the twenty plants of one generation in slot order.
PopulationEvaluation evaluatePopulation(const PopulationTable& table, int generation, int level,
                                        RandomSource& random);

}  // namespace genetics
