// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against Mendel and Haldane: frequencies over many gametes and plants, with
// tolerances of four binomial standard deviations at a fixed seed.
#include <gtest/gtest.h>

#include <cmath>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/meiosis.h"
#include "genetics/seeded_random.h"

namespace {

using genetics::Plant;

void expectFrequency(long hits, long trials, double p, const std::string& what) {
    const double sd = std::sqrt(trials * p * (1 - p));
    // The tolerance is four standard deviations with a floor of 0.5, so p of 0 or 1 demands the
    // exact count.
    EXPECT_NEAR(static_cast<double>(hits), trials * p, std::max(4 * sd, 0.5))
        << what << ": " << hits << " of " << trials << ", expected p = " << p;
}

// The founder's halves hold different allele names at every locus, so each allele of a
// gamete tells which half it came from.
bool fromFirstHalf(const Plant& founder, int chromosome, int slot, const genetics::Locus& l) {
    // Only names are compared, which works because the founder's halves differ at every locus.
    return founder.firstHalf.chromosomes[chromosome].loci[slot].name == l.name;
}

TEST(Statistics, RecombinationBetweenConsecutiveLociFollowsHaldane) {
    const Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(424242);
    constexpr long kGametes = 120000;
    // Indexed by chromosome 1..5 and by gap l, the gap between slots l and l + 1. Index 0 stays
    // unused.
    long recombinant[6][4] = {};
    long slotOneFirst[6] = {};
    for (long i = 0; i < kGametes; ++i) {
        const genetics::Genome g = genetics::makeGamete(founder, random);
        for (int n = 1; n <= 5; ++n) {
            const auto& c = g.chromosomes[n];
            slotOneFirst[n] += fromFirstHalf(founder, n, 1, c.loci[1]) ? 1 : 0;
            for (int l = 1; l < c.locusCount; ++l) {
                // A gap is recombinant when its two neighbouring loci came from different halves.
                if (fromFirstHalf(founder, n, l, c.loci[l]) !=
                    fromFirstHalf(founder, n, l + 1, c.loci[l + 1])) {
                    ++recombinant[n][l];
                }
            }
        }
    }
    for (int n = 1; n <= 5; ++n) {
        const auto& c = founder.firstHalf.chromosomes[n];
        expectFrequency(slotOneFirst[n], kGametes, 0.5,
                        "slot 1 from the first half, chromosome " + std::to_string(n));
        for (int l = 1; l < c.locusCount; ++l) {
            const double r =
                genetics::recombinationFraction(c.loci[l + 1].position - c.loci[l].position);
            const std::string what =
                "recombinants, chromosome " + std::to_string(n) + " slots " + std::to_string(l);
            if (r <= 0) {
                EXPECT_EQ(recombinant[n][l], 0) << what;
            } else {
                expectFrequency(recombinant[n][l], kGametes, r, what);
            }
        }
    }
}

TEST(Statistics, StartingPopulationsSegregateThreeToOne) {
    const Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(777);
    // 5000 populations of 20 plants make 100,000 plants.
    constexpr long kPopulations = 5000;  // 100,000 plants
    long red = 0, yy = 0, oneG = 0, plants = 0;
    for (long i = 0; i < kPopulations; ++i) {
        genetics::PopulationTable table;
        genetics::makeStartPopulation(table, founder, random);
        for (int s = 1; s <= 20; ++s, ++plants) {
            const Plant& p = table.at(0, s);
            const auto& a = p.firstHalf.chromosomes;
            const auto& b = p.secondHalf.chromosomes;
            // "R" in either half counts as red, expected in 3 of 4 plants. y/y is expected in 1 of
            // 4, and one G in half the plants; a plant with two G stops the test.
            red += (a[1].loci[2].name == "R" || b[1].loci[2].name == "R") ? 1 : 0;
            yy += (a[2].loci[2].name == "y" && b[2].loci[2].name == "y") ? 1 : 0;
            const int g = (a[3].loci[2].name == "G" ? 1 : 0) + (b[3].loci[2].name == "G" ? 1 : 0);
            ASSERT_LE(g, 1);
            oneG += g;
        }
    }
    expectFrequency(red, plants, 0.75, "red plants");
    expectFrequency(yy, plants, 0.25, "y/y plants");
    expectFrequency(oneG, plants, 0.5, "plants with one G");
}

}  // namespace
