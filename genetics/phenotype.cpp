#include "genetics/phenotype.h"

#include <algorithm>
#include <cmath>

namespace genetics {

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
    return 2;
}

std::int32_t roundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

PlantResult evaluatePlant(const Plant& plant, int level, RandomSource& random) {
    double sum = 0.0;
    std::int32_t defects = 0;
    bool red = false;
    bool yellow = false;

    const int pairs = std::clamp(plant.firstHalf.chromosomeCount, 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        const Chromosome& first = plant.firstHalf.chromosomes[n];
        const Chromosome& second = plant.secondHalf.chromosomes[n];
        const int slots = std::clamp(first.locusCount, 0, kMaxLoci);
        for (int l = 1; l <= slots; ++l) {
            const Locus& x = first.loci[l];
            const Locus& y = second.loci[l];
            if (x.kind == kLengthDominant || y.kind == kLengthDominant) {
                sum += 2.0 * std::max(x.effect, y.effect);
            }
            if (x.kind == kLengthRecessive && y.kind == kLengthRecessive) {
                sum += y.effect;
            }
            if (x.kind == kColour) {
                if (x.name == "R" || y.name == "R") {
                    red = true;
                }
                if ((level == 2 || level == 3) && x.name == "y" && y.name == "y") {
                    yellow = true;
                }
            }
            if (level == 3 && x.kind == kDefect) {
                defects += x.name == "G" ? 1 : 0;
                defects += y.name == "G" ? 1 : 0;
            }
        }
    }

    PlantResult result;
    if (red && yellow) {
        result.colour = FlowerColour::Orange;
    } else if (red) {
        result.colour = FlowerColour::Red;
    } else if (yellow) {
        result.colour = FlowerColour::Yellow;
    } else {
        result.colour = FlowerColour::Green;
    }
    const int noise = random.uniformInt(20) - 10;
    result.length = noise + roundHalfEven(sum * 8.0 + 100.0);
    if (level == 3 && defects > 0) {
        result.length -= 10 * defects;
    }
    result.defects = defects;
    return result;
}

std::string_view familyPrefix(std::string_view name, int generation) {
    const auto wanted = static_cast<std::size_t>(std::clamp(generation, 0, 10));
    return name.substr(0, std::min(wanted, name.size()));
}

PopulationEvaluation evaluatePopulation(const PopulationTable& table, int generation, int level,
                                        RandomSource& random) {
    PopulationEvaluation out;
    std::string_view previousPrefix = "*";  // no plant name starts with it
    double total = 0.0;
    for (int i = 1; i <= kFieldSlots; ++i) {
        const Plant& plant = table.at(generation, i);
        PlantResult result = evaluatePlant(plant, level, random);
        const std::string_view prefix = familyPrefix(plant.name(), generation);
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
    out.meanLength = total / kFieldSlots;

    double squares = 0.0;
    std::int32_t yield = 0;
    for (const PlantResult& r : out.results) {
        const double offset = r.length - out.meanLength;
        squares += offset * offset;
        if (generation == kLastGeneration) {
            yield += r.length * yieldWeight(r.colour);
        }
    }
    out.lengthDeviation = std::sqrt(squares / kFieldSlots);
    out.yieldScore = out.allGreen ? 0 : yield;
    return out;
}

}  // namespace genetics
