// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "genetics/short_text.h"
#include "genetics/slot_array.h"

namespace genetics {

inline constexpr int kMaxLoci = 3;
inline constexpr int kMaxChromosomes = 5;
inline constexpr std::size_t kAlleleNameLength = 7;
inline constexpr std::size_t kChromosomeNameLength = 4;
inline constexpr std::size_t kPlantNameLength = 10;

// Allele kinds.
inline constexpr char kLengthDominant = 'Q';   // either homolog's "Q" adds twice the larger effect
inline constexpr char kLengthRecessive = 'q';  // both homologs "q" adds the second one's effect
inline constexpr char kColour = 'k';
inline constexpr char kDefect = 'g';

// One allele at one locus of one chromosome.
struct Locus {
    ShortText<kAlleleNameLength> name;
    std::int32_t position = 0;  // map position in centimorgans
    char kind = '\0';
    double effect = 0.0;  // read for kinds 'Q' and 'q' only

    friend bool operator==(const Locus&, const Locus&) = default;
};

struct Chromosome {
    ShortText<kChromosomeNameLength> name;
    std::int32_t locusCount = 0;  // slots 1..locusCount are in use, in walking order
    SlotArray<Locus, kMaxLoci> loci;

    friend bool operator==(const Chromosome&, const Chromosome&) = default;
};

// A haploid chromosome set: a gamete, or one half of a plant.
struct Genome {
    ShortText<kPlantNameLength> name;  // the plant's name in a first half; empty otherwise
    std::int32_t chromosomeCount = 0;
    SlotArray<Chromosome, kMaxChromosomes> chromosomes;

    friend bool operator==(const Genome&, const Genome&) = default;
};

// A diploid individual; chromosome n of each half forms pair n.
struct Plant {
    Genome firstHalf;
    Genome secondHalf;

    std::string_view name() const { return firstHalf.name.view(); }
    std::int32_t pairCount() const { return firstHalf.chromosomeCount; }

    friend bool operator==(const Plant&, const Plant&) = default;
};

}  // namespace genetics
