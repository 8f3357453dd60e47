// SPDX-License-Identifier: GPL-3.0-or-later
// The records of meiosis: what they say every plant took from its parents, and that keeping
// them changes nothing of the game.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/meiosis.h"
#include "genetics/phenotype.h"
#include "genetics/seeded_random.h"
#include "support/scripted_random.h"

namespace {

using genetics::GameteRecord;
using genetics::Plant;
using genetics::PopulationTable;

// A seeded source that writes down every draw it hands out.
class LoggingRandom final : public genetics::RandomSource {
  public:
    // Wraps a SeededRandom, so the draws are those of the seed; each draw is also logged in order.
    explicit LoggingRandom(std::uint64_t seed) : random_(seed) {}
    int uniformInt(int n) override {
        const int v = random_.uniformInt(n);
        // Integers are logged with their range and value, e.g. "i2=1", so two logs match only if
        // the same draws were asked for in the same order.
        log.push_back("i" + std::to_string(n) + "=" + std::to_string(v));
        return v;
    }
    double uniformReal() override {
        const double v = random_.uniformReal();
        // std::to_string prints a double with six decimals, so logged reals are compared to that
        // precision.
        log.push_back("r=" + std::to_string(v));
        return v;
    }
    std::vector<std::string> log;

  private:
    genetics::SeededRandom random_;
};

// Sets the flag of each listed slot number.
genetics::SelectionFlags slots(std::initializer_list<int> chosen) {
    genetics::SelectionFlags flags;
    for (int s : chosen) {
        flags[s] = true;
    }
    return flags;
}

// The breeding of one whole game, with its evaluations between the steps as the game draws them.
void breedGame(PopulationTable& table, genetics::RandomSource& random) {
    // One source feeds both breeding and evaluation, so each evaluation's draws sit between the
    // breeding draws and shift the ones that follow.
    const Plant founder = genetics::buildFounderPlant();
    genetics::makeStartPopulation(table, founder, random);
    genetics::evaluatePopulation(table, 0, 3, random);
    // Selections for generations 1 to 3 (three, three and five parents), each breeding from the
    // generation before.
    const genetics::SelectionFlags picks[] = {slots({1, 5, 9}), slots({2, 3, 20}),
                                              slots({1, 2, 3, 4, 8})};
    for (int g = 1; g <= 3; ++g) {
        genetics::breedOffspring(table, g, picks[g - 1], nullptr, random);
        genetics::evaluatePopulation(table, g, 3, random);
    }
    // Hybrids come from generation 3, slots 4 and 11, and fill generation 4.
    genetics::breedHybrids(table, slots({4, 11}), random);
    genetics::evaluatePopulation(table, 4, 3, random);
}

// 0 picks the first half; any other value picks the second.
const genetics::Genome& half(const Plant& plant, int which) {
    return which == 0 ? plant.firstHalf : plant.secondHalf;
}

TEST(GameteRecords, KeepingThemChangesNoDrawAndNoPlant) {
    for (std::uint64_t seed : {1u, 7u, 12345u}) {
        LoggingRandom plainRandom(seed);
        LoggingRandom recordingRandom(seed);
        PopulationTable plain;
        PopulationTable recording;
        // Only the second table keeps records; both tables play the same seeded game.
        recording.keepGameteRecords(true);
        breedGame(plain, plainRandom);
        breedGame(recording, recordingRandom);
        // Equal logs show that keeping records asks for no extra draw and changes no order.
        ASSERT_EQ(plainRandom.log, recordingRandom.log) << "seed " << seed;
        for (int g = 0; g <= 4; ++g) {
            for (int s = 1; s <= 20; ++s) {
                EXPECT_EQ(plain.at(g, s), recording.at(g, s)) << g << "/" << s;
                EXPECT_EQ(plain.parentsAt(g, s), recording.parentsAt(g, s));
                // Without keeping, no place has records; with it, every place of generations 0 to
                // 4 has them.
                EXPECT_EQ(plain.recordsAt(g, s), nullptr);
                EXPECT_NE(recording.recordsAt(g, s), nullptr);
            }
        }
    }
}

// Every allele of every plant of a seeded game is the one its record names in its parent; the
// only exception is the "g" that every starting plant's second half is given.
TEST(GameteRecords, EveryAlleleIsWhatTheRecordSaysItTook) {
    const Plant founder = genetics::buildFounderPlant();
    for (std::uint64_t seed : {2u, 99u, 2026u}) {
        LoggingRandom random(seed);
        PopulationTable table;
        table.keepGameteRecords(true);
        breedGame(table, random);
        int switches = 0;
        for (int g = 0; g <= 4; ++g) {
            for (int s = 1; s <= 20; ++s) {
                const Plant& plant = table.at(g, s);
                const genetics::Parents& parents = table.parentsAt(g, s);
                const genetics::GameteRecords& records = *table.recordsAt(g, s);
                for (int h = 0; h <= 1; ++h) {
                    const auto& from = h == 0 ? parents.firstHalf : parents.secondHalf;
                    // A missing parent place means the half came from the founder, as for every
                    // plant of generation 0.
                    const Plant& parent = from ? table.at(from->generation, from->slot) : founder;
                    const GameteRecord& record = h == 0 ? records.firstHalf : records.secondHalf;
                    const genetics::Genome& made = half(plant, h);
                    // Every gamete record covers the five chromosomes.
                    ASSERT_EQ(record.chromosomeCount, 5);
                    for (int n = 1; n <= 5; ++n) {
                        const genetics::ChromosomeRecord& c = record.chromosomes[n];
                        ASSERT_EQ(c.locusCount, made.chromosomes[n].locusCount);
                        for (int l = 1; l <= c.locusCount; ++l) {
                            const genetics::LocusOrigin o = c.origins[l];
                            // Every plant descends from the founder, whose halves list the same
                            // positions. Each locus is therefore copied from the same slot number
                            // it fills.
                            EXPECT_EQ(o.slot, l);
                            genetics::Locus expected =
                                half(parent, o.homolog).chromosomes[n].loci[o.slot];
                            // The start population forces "g" into this slot of the second half
                            // after the draw, so the allele there can differ from the one copied.
                            if (g == 0 && h == 1 && n == genetics::kStartDefectChromosome &&
                                l == genetics::kStartDefectSlot) {
                                expected.name = "g";
                            }
                            EXPECT_EQ(made.chromosomes[n].loci[l], expected)
                                << plant.name() << " half " << h << " chromosome " << n << " slot "
                                << l;
                            if (l < c.locusCount) {
                                // switchedAfter[l] must be true exactly when locus l + 1 came from
                                // the other homolog.
                                const bool changed = c.origins[l + 1].homolog != o.homolog;
                                EXPECT_EQ(changed, c.switchedAfter[l]);
                                switches += changed ? 1 : 0;
                            }
                        }
                    }
                }
            }
        }
        // More than 100 switches across the game ensures the checks above met real crossovers.
        EXPECT_GT(switches, 100) << "a game has crossovers to record";
    }
}

// The founder's chromosome 3 (20, 90, 80 cM) is walked by the general walk, the others slot by
// slot: both write the same kind of record.
TEST(GameteRecords, BothWalksRecordTheSlotTheyCopied) {
    const Plant founder = genetics::buildFounderPlant();
    testing_support::ScriptedRandom random;
    // Each pair: start strand, then one real per locus; switch after slot 1 everywhere.
    for (int n = 1; n <= 5; ++n) {
        // Odd chromosomes start on the second half and even ones on the first. A real of 0.0 lies
        // below the positive fraction of every founder gap after slot 1, so each walk switches
        // there.
        random.integer(2, n % 2).real(0.0);
        for (int l = 2; l <= founder.firstHalf.chromosomes[n].locusCount; ++l) {
            // 0.999 is above every later fraction, so no further switch happens; a real is still
            // drawn after the final slot.
            random.real(0.999);
        }
    }
    GameteRecord record;
    const genetics::Genome gamete = genetics::makeGamete(founder, random, &record);
    for (int n = 1; n <= 5; ++n) {
        const int start = n % 2;
        const auto& c = record.chromosomes[n];
        ASSERT_EQ(c.locusCount, founder.firstHalf.chromosomes[n].locusCount) << n;
        // Slot 1 comes from the start homolog; every later slot comes from the other homolog, at
        // its own slot number.
        EXPECT_EQ(c.origins[1], (genetics::LocusOrigin{static_cast<std::int8_t>(start), 1}));
        EXPECT_TRUE(c.switchedAfter[1]);
        for (int l = 2; l <= c.locusCount; ++l) {
            EXPECT_EQ(c.origins[l], (genetics::LocusOrigin{static_cast<std::int8_t>(1 - start),
                                                           static_cast<std::int8_t>(l)}))
                << n << "/" << l;
            EXPECT_FALSE(c.switchedAfter[l]);
        }
        // The gamete's slot 2 is the other homolog's allele, agreeing with the record.
        EXPECT_EQ(gamete.chromosomes[n].loci[2], half(founder, 1 - start).chromosomes[n].loci[2]);
    }
}

// Homologs at different positions: a at 10 and 50 cM, b at 30 and 50 cM. A walk that starts on
// a and switches takes a's first slot, then b's two.
TEST(GameteRecords, TheGeneralWalkNamesTheSlotOfTheHomolog) {
    // A one-chromosome plant built by hand, whose halves list different positions.
    Plant plant;
    plant.firstHalf.chromosomeCount = 1;
    plant.secondHalf.chromosomeCount = 1;
    auto& a = plant.firstHalf.chromosomes[1];
    auto& b = plant.secondHalf.chromosomes[1];
    a.locusCount = b.locusCount = 2;
    a.loci[1] = {"a10", 10, 'q', 0.0};
    a.loci[2] = {"a50", 50, 'q', 0.0};
    b.loci[1] = {"b30", 30, 'q', 0.0};
    b.loci[2] = {"b50", 50, 'q', 0.0};
    testing_support::ScriptedRandom random;
    // The walk starts on a. The gap from a10 to b30 is 20 cM with a positive fraction, so 0.0
    // switches. From b30 the next a locus is a50, again 20 cM, and 0.9 stays. From b50 the gap to
    // a50 is 0 cM, fraction 0, and 0.9 stays.
    random.integer(2, 0).reals({0.0, 0.9, 0.9});
    GameteRecord record;
    const genetics::Genome g = genetics::makeGamete(plant, random, &record);
    // Three loci come out although each homolog has only two, because the walk passes from one
    // homolog to the other.
    ASSERT_EQ(g.chromosomes[1].locusCount, 3);
    const auto& c = record.chromosomes[1];
    ASSERT_EQ(c.locusCount, 3);
    EXPECT_EQ(c.origins[1], (genetics::LocusOrigin{0, 1}));
    EXPECT_EQ(c.origins[2], (genetics::LocusOrigin{1, 1}));
    EXPECT_EQ(c.origins[3], (genetics::LocusOrigin{1, 2}));
    EXPECT_TRUE(c.switchedAfter[1]);
    EXPECT_FALSE(c.switchedAfter[2]);
    EXPECT_EQ(g.chromosomes[1].loci[3].name, "b50");
}

// A record handed in with old contents is written afresh.
TEST(GameteRecords, ARecordIsRewrittenWhole) {
    const Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom first(5);
    genetics::SeededRandom second(5);
    GameteRecord fresh;
    GameteRecord used;
    // Stale contents: every chromosome claims three loci, a switch after slot 3 and the origin {1,
    // 3}.
    used.chromosomeCount = 5;
    for (auto& c : used.chromosomes) {
        c.locusCount = 3;
        c.switchedAfter[3] = true;
        c.origins[3] = {1, 3};
    }
    genetics::makeGamete(founder, first, &fresh);
    genetics::makeGamete(founder, second, &used);
    // With the same seed, the used record must end up equal to the fresh one, keeping none of the
    // stale data.
    EXPECT_EQ(fresh, used);
}

}  // namespace
