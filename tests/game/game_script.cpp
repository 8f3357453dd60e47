// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_script.h"

namespace game_testing {

namespace {
// The founder's chromosomes carry 3, 3, 3, 2 and 2 loci.
constexpr std::array<int, 5> kLoci{3, 3, 3, 2, 2};
}  // namespace

void scriptGamete(testing_support::ScriptedRandom& random, const Strands& strands) {
    for (std::size_t c = 0; c < strands.size(); ++c) {
        // The bound is 2 and the value is the strand the chromosome starts on, so kSecondHalves
        // queues five draws of 1, each followed by that chromosome's locus reals.
        random.integer(2, strands[c]);
        for (int l = 0; l < kLoci[c]; ++l) {
            // The switch draws are queued in the same order as the loci in kLoci, so the
            // chromosome is copied whole from the strand chosen just above.
            random.real(0.99);  // every switch chance is below one half
        }
    }
}

// Each plant queues its first gamete and then its second. With 5 chromosomes and 13 loci, a gamete
// is 5 + 13 = 18 draws, so twenty plants queue 40 × 18 = 720 draws.
void scriptPlants(testing_support::ScriptedRandom& random,
                  const std::array<Parentage, 20>& plants) {
    for (const Parentage& p : plants) {
        scriptGamete(random, p.first);
        scriptGamete(random, p.second);
    }
}

// Every one of the twenty slots gets the same parentage.
void scriptPlants(testing_support::ScriptedRandom& random, const Parentage& every) {
    std::array<Parentage, 20> plants;
    plants.fill(every);
    scriptPlants(random, plants);
}

// Noise from -10 to 9 is queued as an integer draw below 20, shifted up by ten. Noise 0 queues 10,
// noise -10 queues 0 and noise 9 queues 19.
void scriptNoise(testing_support::ScriptedRandom& random, const std::array<int, 20>& noise) {
    for (int n : noise) {
        random.integer(20, n + 10);
    }
}

void scriptNoise(testing_support::ScriptedRandom& random, int every) {
    std::array<int, 20> noise;
    noise.fill(every);
    scriptNoise(random, noise);
}

// Indices 0 and 1 are the first two plants in slot order, and the other eighteen copy rest.
std::array<Parentage, 20> withFirstTwo(const Parentage& first, const Parentage& second,
                                       const Parentage& rest) {
    std::array<Parentage, 20> plants;
    plants.fill(rest);
    plants[0] = first;
    plants[1] = second;
    return plants;
}

// Indices 0 to 9 take firstTen and 10 to 19 take lastTen. For example, halves(0, 5) gives ten
// zeros and then ten fives.
std::array<int, 20> halves(int firstTen, int lastTen) {
    std::array<int, 20> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = i < 10 ? firstTen : lastTen;
    }
    return values;
}

}  // namespace game_testing
