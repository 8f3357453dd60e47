// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "genetics/population.h"
#include "genetics/random_source.h"

namespace genetics {

// The starting plants' second halves hold "g" at this chromosome and slot, whatever their
// meiosis gave them.
inline constexpr int kStartDefectChromosome = 3;
inline constexpr int kStartDefectSlot = 2;

// The breeding steps record every meiosis when the table keeps gamete records.

// Generation 0: twenty selfings of the founder, named "A".."T". The second half never carries
// the defect allele: its chromosome 3, slot 2 is always "g".
void makeStartPopulation(PopulationTable& table, const Plant& founder, RandomSource& random);

// Generation g (1..3): every selected plant of generation g-1 is selfed; the twenty places are
// shared out in slot order (the first 20 mod n parents get one child more). Clears the
// selection through clearSelection at the end. At least one plant must be selected.
void breedOffspring(PopulationTable& table, int generation, const SelectionFlags& selection,
                    const std::function<void()>& clearSelection, RandomSource& random);

// Generation 4: twenty crosses of the two plants selected in generation 3, the plant in the
// lower slot giving the first half. The selection is not changed.
void breedHybrids(PopulationTable& table, const SelectionFlags& selection, RandomSource& random);

// A plant made of two gametes joined, named.
Plant joinGametes(const Genome& first, const Genome& second, std::string_view name);

}  // namespace genetics
