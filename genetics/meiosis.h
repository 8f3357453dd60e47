// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "genetics/gamete_record.h"
#include "genetics/plant.h"
#include "genetics/random_source.h"

namespace genetics {

// Haldane's map function: the chance of a strand switch over d centimorgans. Not clamped, so a
// negative distance gives a negative fraction and never causes a switch.
double recombinationFraction(double distance);

// Walks homologs a and b slot by slot from a randomly chosen start, switching strands with the
// Haldane chance between consecutive loci. Draws one integer (0 or 1), then one real per
// copied locus, the last included.
Chromosome recombineChromosomePair(const Chromosome& a, const Chromosome& b, RandomSource& random);

// One gamete of the plant: each chromosome pair recombined on its own, in order. With a record,
// also writes where every slot came from and where the walks switched; the draws, their order
// and the gamete are the same with or without one.
Genome makeGamete(const Plant& plant, RandomSource& random, GameteRecord* record = nullptr);

}  // namespace genetics
