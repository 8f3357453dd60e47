// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "support/scripted_random.h"

namespace game_testing {

// Which half of its parent each of a gamete's five chromosomes copies, whole (no
// crossing-over): 0 the parent's first half, 1 its second half.
using Strands = std::array<int, 5>;
inline constexpr Strands kFirstHalves{0, 0, 0, 0, 0};
inline constexpr Strands kSecondHalves{1, 1, 1, 1, 1};

// A plant bred from two gametes of its parent (or parents).
struct Parentage {
    Strands first;
    Strands second;
};

// The parent's own halves again: from the founder, or from a plant bred that way, a plant that
// is "a" (the founder's first half: plus alleles, r, Y, G) on its first half and "b" (dummy and
// min alleles, R, y, g) on its second. Red, length 196 (186 at level 3, for its one G).
inline constexpr Parentage kKeepHalves{kFirstHalves, kSecondHalves};
// Both gametes from the second halves: "b" on both halves. Red (yellow and so orange from
// level 2 on), length 20, no defect.
inline constexpr Parentage kBothSecond{kSecondHalves, kSecondHalves};
// Both gametes from the first halves: "a" on both halves. Green, length 196.
inline constexpr Parentage kBothFirst{kFirstHalves, kFirstHalves};

// The draws of one gamete: per chromosome the strand to start on, then one real per locus, all
// too large for a strand switch.
void scriptGamete(testing_support::ScriptedRandom& random, const Strands& strands);
// The draws of twenty plants, in slot order.
void scriptPlants(testing_support::ScriptedRandom& random, const std::array<Parentage, 20>& plants);
void scriptPlants(testing_support::ScriptedRandom& random, const Parentage& every);
// The draws of an evaluation: each plant's length noise, -10..9, in slot order.
void scriptNoise(testing_support::ScriptedRandom& random, const std::array<int, 20>& noise);
void scriptNoise(testing_support::ScriptedRandom& random, int every);

// Twenty plants alike, but for the first two.
std::array<Parentage, 20> withFirstTwo(const Parentage& first, const Parentage& second,
                                       const Parentage& rest);
// Ten values, then ten others.
std::array<int, 20> halves(int firstTen, int lastTen);

}  // namespace game_testing
