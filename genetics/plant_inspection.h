// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "genetics/phenotype_reasons.h"
#include "genetics/population.h"

namespace genetics {

// Where an allele came from: the homolog of the parent that gave this half (0: the parent's
// first half, 1: its second), or nothing when the plant's meioses were not recorded.
struct AlleleOrigin {
    std::optional<int> parentHomolog;
    bool setAtStart = false;  // the "g" that every starting plant's second half is given
};

struct AlleleView {
    std::string name;
    char kind = '\0';
    double effect = 0.0;
    AlleleOrigin origin;
};

// One locus of a chromosome pair: its map position and the alleles of the two halves.
struct LocusView {
    int slot = 0;
    int position = 0;
    AlleleView first;
    AlleleView second;
};

// A stretch of a homolog, in centimorgans, taken from one homolog of the parent.
struct Stretch {
    double from = 0.0;
    double to = 0.0;
    std::optional<int> parentHomolog;
};

// One homolog as drawn: its stretches in slot order (later ones lie over earlier ones where a
// chromosome's slots are not in map order) and the places where the walk that made it switched
// homolog between two of its slots.
struct HomologView {
    std::vector<Stretch> stretches;
    std::vector<double> crossovers;
};

struct ChromosomePairView {
    int number = 0;
    double length = 100.0;        // the drawn length in cM: 100, or more when a locus lies beyond
    std::vector<LocusView> loci;  // in slot order
    HomologView first;
    HomologView second;
};

// A plant of the pedigree.
struct PedigreeEntry {
    PlantPlace place;
    std::string name;

    friend bool operator==(const PedigreeEntry&, const PedigreeEntry&) = default;
};

// The lines of descent from a plant back to the founder: one line for a starting plant (empty:
// its parent is the founder) and for a selfed plant, two for a hybrid (the giver of the first
// half first). Each line runs from the parent back to a starting plant, whose parent is the
// founder. A parent whose place is empty ends its line there.
std::vector<std::vector<PedigreeEntry>> pedigreeOf(const PopulationTable& table, int generation,
                                                   int slot);

// Everything the inspection of one plant shows: its genotype with the origin of every allele,
// the crossovers of the meioses that made it, why it looks as it does, and its pedigree.
struct PlantInspection {
    PlantPlace place;
    std::string name;
    int level = 1;
    bool recorded = false;  // the origins and crossovers are known
    // The givers of the two halves; nothing for the founder.
    std::optional<PedigreeEntry> firstParent;
    std::optional<PedigreeEntry> secondParent;
    std::vector<ChromosomePairView> pairs;
    PhenotypeReasons reasons;
    std::optional<PlantResult> shown;  // the evaluation shown on the field, when known
    std::vector<std::vector<PedigreeEntry>> pedigree;
};

// The plant in that place, which must be filled, at the level of its game.
PlantInspection inspectPlant(const PopulationTable& table, int generation, int slot, int level,
                             std::optional<PlantResult> shown = std::nullopt);

}  // namespace genetics
