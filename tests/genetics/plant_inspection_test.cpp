// SPDX-License-Identifier: GPL-3.0-or-later
// The inspection of a plant: why it looks as it does, its chromosomes as drawn, its pedigree.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/phenotype.h"
#include "genetics/plant_inspection.h"
#include "genetics/seeded_random.h"
#include "support/scripted_random.h"

namespace {

using genetics::AllelePlace;
using genetics::FlowerColour;
using genetics::Plant;
using genetics::PopulationTable;

// Returns flags indexed by slot number, with only the listed slots set to true.
genetics::SelectionFlags slots(std::initializer_list<int> chosen) {
    genetics::SelectionFlags flags;
    for (int s : chosen) {
        flags[s] = true;
    }
    return flags;
}

// Records are switched on before the first plant is made, so every generation has them. Generation
// 0 comes from the founder, generations 1 to 3 each come from the chosen slots of the generation
// before, and generation 4 holds hybrids of slots 5 and 18 of generation 3.
PopulationTable recordedGame(std::uint64_t seed) {
    genetics::SeededRandom random(seed);
    PopulationTable table;
    table.keepGameteRecords(true);
    genetics::makeStartPopulation(table, genetics::buildFounderPlant(), random);
    genetics::breedOffspring(table, 1, slots({3, 7, 12}), nullptr, random);
    genetics::breedOffspring(table, 2, slots({1, 9, 15, 20}), nullptr, random);
    genetics::breedOffspring(table, 3, slots({2, 6}), nullptr, random);
    genetics::breedHybrids(table, slots({5, 18}), random);
    return table;
}

// The reasons give what evaluatePlant gives, noise aside, for every plant of some games.
TEST(PhenotypeReasons, AgreeWithTheEvaluationOfEveryPlant) {
    // Covers three seeds, three levels and 100 plants per game. Draw 10 makes the noise zero, so
    // expectedLength, which leaves noise out, must match the evaluated length exactly.
    for (std::uint64_t seed : {3u, 31u, 314u}) {
        const PopulationTable table = recordedGame(seed);
        for (int level = 1; level <= 3; ++level) {
            for (int g = 0; g <= 4; ++g) {
                for (int s = 1; s <= 20; ++s) {
                    const Plant& plant = table.at(g, s);
                    testing_support::ScriptedRandom noiseless;
                    noiseless.integer(20, 10);
                    const genetics::PlantResult result =
                        genetics::evaluatePlant(plant, level, noiseless);
                    const genetics::PhenotypeReasons r = genetics::explainPhenotype(plant, level);
                    EXPECT_EQ(r.colour, result.colour) << plant.name() << " level " << level;
                    EXPECT_EQ(static_cast<int>(r.defectAlleles.size()), result.defects);
                    EXPECT_EQ(r.expectedLength, result.length) << plant.name();
                }
            }
        }
    }
}

TEST(PhenotypeReasons, NameTheAllelesBehindColourLengthAndDefect) {
    const Plant founder = genetics::buildFounderPlant();
    const genetics::PhenotypeReasons one = genetics::explainPhenotype(founder, 1);
    EXPECT_EQ(one.colour, FlowerColour::Red);
    // AllelePlace reads as chromosome, slot and half, where half 1 is the second half.
    EXPECT_EQ(one.redAlleles, (std::vector<AllelePlace>{{1, 2, 1}}));  // "R" on the second half
    EXPECT_TRUE(one.yellowPairs.empty());
    // 100 + 12·8 gives the 196 before noise.
    EXPECT_DOUBLE_EQ(one.lengthSum, 12.0);
    EXPECT_EQ(one.lengthBeforeNoise, 196);
    EXPECT_TRUE(one.defectAlleles.empty());
    // Five "plus"/"dummy" loci count by the Q rule, five "dummy"/"min" by the Q rule too.
    ASSERT_EQ(one.lengths.size(), 10u);
    EXPECT_EQ(one.lengths[0].chromosome, 1);
    // Under the Q rule the larger effect counts twice, giving 4.
    EXPECT_DOUBLE_EQ(one.lengths[0].amount, 4.0);
    EXPECT_DOUBLE_EQ(one.lengths[1].amount, 0.0);  // "dummy"/"min": max(0, -1) twice

    const genetics::PhenotypeReasons three = genetics::explainPhenotype(founder, 3);
    // The founder's only "G" sits on chromosome 3, slot 2 of the first half. It costs 10, so 196 -
    // 10 = 186.
    EXPECT_EQ(three.defectAlleles, (std::vector<AllelePlace>{{3, 2, 0}}));
    EXPECT_EQ(three.defectCost, 10);
    EXPECT_EQ(three.expectedLength, 186);

    // "y"/"y" with "R": orange from level 2, red at level 1; "dummy"/"dummy" by the q rule.
    Plant orange = founder;
    // Makes chromosome 2 y/y, so yellowPairs lists it from level 2 on.
    orange.firstHalf.chromosomes[2].loci[2].name = "y";
    // Copying the second half's slot-1 allele makes the chromosome 4 pair identical, which puts it
    // under the Recessive rule looked for below.
    orange.firstHalf.chromosomes[4].loci[1] = orange.secondHalf.chromosomes[4].loci[1];
    EXPECT_EQ(genetics::explainPhenotype(orange, 1).colour, FlowerColour::Red);
    const genetics::PhenotypeReasons two = genetics::explainPhenotype(orange, 2);
    EXPECT_EQ(two.colour, FlowerColour::Orange);
    EXPECT_EQ(two.yellowPairs, std::vector<int>{2});
    bool recessive = false;
    for (const auto& c : two.lengths) {
        recessive |= c.chromosome == 4 && c.slot == 1 &&
                     c.rule == genetics::LengthContribution::Rule::Recessive;
    }
    EXPECT_TRUE(recessive);
}

// Every plant's pedigree runs back generation by generation to a starting plant, whose parent
// is the founder; a hybrid has the two lines of its parents.
TEST(Pedigree, EveryLineEndsAtTheFounder) {
    const PopulationTable table = recordedGame(8);
    for (int g = 0; g <= 4; ++g) {
        for (int s = 1; s <= 20; ++s) {
            const auto lines = genetics::pedigreeOf(table, g, s);
            // A generation-4 hybrid has one line per parent; every other plant has a single line.
            ASSERT_EQ(lines.size(), g == 4 ? 2u : 1u) << g << "/" << s;
            for (const auto& line : lines) {
                // A plant in generation g has g ancestors back to generation 0, and each hybrid
                // line has four, generations 3 down to 0.
                ASSERT_EQ(static_cast<int>(line.size()), g == 4 ? 4 : g);
                std::string child(table.at(g, s).name());
                for (std::size_t i = 0; i < line.size(); ++i) {
                    // Each step goes back exactly one generation.
                    EXPECT_EQ(line[i].place.generation, (g == 4 ? 3 : g - 1) - static_cast<int>(i));
                    EXPECT_EQ(
                        line[i].name,
                        std::string(table.at(line[i].place.generation, line[i].place.slot).name()));
                    // An ancestor's name is its child's name minus the last character. The check
                    // is skipped for a hybrid's direct parents.
                    if (g != 4 || i > 0) {
                        EXPECT_EQ(child.substr(0, child.size() - 1), line[i].name);
                    }
                    child = line[i].name;
                }
                // Lines of generation-0 plants are empty. Any other line ends in generation 0, at
                // a slot whose recorded parents are empty.
                if (!line.empty()) {
                    const auto& last = line.back().place;
                    EXPECT_EQ(last.generation, 0);
                    EXPECT_EQ(table.parentsAt(0, last.slot), genetics::Parents{});
                }
            }
        }
    }
    // Hybrids: the first line is that of the plant in the lower slot.
    const auto hybrid = genetics::pedigreeOf(table, 4, 7);
    EXPECT_EQ(hybrid[0][0].place, (genetics::PlantPlace{3, 5}));
    EXPECT_EQ(hybrid[1][0].place, (genetics::PlantPlace{3, 18}));
}

TEST(PlantInspection, ShowsTheAllelesTheirOriginsAndTheCrossovers) {
    const PopulationTable table = recordedGame(21);
    for (int g = 0; g <= 4; ++g) {
        for (int s = 1; s <= 20; ++s) {
            const Plant& plant = table.at(g, s);
            const genetics::PlantInspection in = genetics::inspectPlant(table, g, s, 3);
            ASSERT_TRUE(in.recorded);
            EXPECT_EQ(in.name, std::string(plant.name()));
            ASSERT_EQ(in.pairs.size(), 5u);
            // Only plants after generation 0 report a first parent.
            EXPECT_EQ(in.firstParent.has_value(), g > 0);
            const genetics::GameteRecords& records = *table.recordsAt(g, s);
            for (int n = 1; n <= 5; ++n) {
                const auto& pair = in.pairs[static_cast<std::size_t>(n - 1)];
                EXPECT_EQ(pair.number, n);
                EXPECT_DOUBLE_EQ(pair.length, 100.0);
                const auto& c1 = records.firstHalf.chromosomes[n];
                ASSERT_EQ(static_cast<int>(pair.loci.size()),
                          plant.firstHalf.chromosomes[n].locusCount);
                int switches = 0;
                for (const auto& locus : pair.loci) {
                    const int l = locus.slot;
                    EXPECT_EQ(locus.position, plant.firstHalf.chromosomes[n].loci[l].position);
                    EXPECT_EQ(locus.first.name, plant.firstHalf.chromosomes[n].loci[l].name.str());
                    EXPECT_EQ(locus.second.name,
                              plant.secondHalf.chromosomes[n].loci[l].name.str());
                    // Origins come from the gamete records. Among these plants, only the second
                    // half's chromosome 3, slot 2 in generation 0 is marked as set at the start.
                    EXPECT_EQ(locus.first.origin.parentHomolog, c1.origins[l].homolog);
                    EXPECT_EQ(locus.second.origin.setAtStart, g == 0 && n == 3 && l == 2);
                    // switchedAfter[l] marks a switch between slot l and l + 1, so the last slot
                    // never counts. The drawn crossovers must match this count.
                    switches += l < c1.locusCount && c1.switchedAfter[l] ? 1 : 0;
                }
                EXPECT_EQ(static_cast<int>(pair.first.crossovers.size()), switches);
                // The stretches cover the chromosome, each in the colour of its slot's origin.
                ASSERT_EQ(pair.first.stretches.size(), pair.loci.size());
                EXPECT_DOUBLE_EQ(pair.first.stretches.front().from, 0.0);
                EXPECT_DOUBLE_EQ(pair.first.stretches.back().to, 100.0);
                for (std::size_t i = 0; i < pair.loci.size(); ++i) {
                    EXPECT_EQ(pair.first.stretches[i].parentHomolog,
                              pair.loci[i].first.origin.parentHomolog);
                }
            }
        }
    }
}

// Without keepGameteRecords there are no records: origins are empty, no crossovers are drawn, and
// the generation-0 pedigree is one empty line.
TEST(PlantInspection, WithoutRecordsTheOriginsAreUnknown) {
    genetics::SeededRandom random(4);
    PopulationTable table;
    genetics::makeStartPopulation(table, genetics::buildFounderPlant(), random);
    const genetics::PlantInspection in = genetics::inspectPlant(table, 0, 1, 1);
    EXPECT_FALSE(in.recorded);
    EXPECT_FALSE(in.pairs[0].loci[0].first.origin.parentHomolog.has_value());
    EXPECT_TRUE(in.pairs[0].first.crossovers.empty());
    EXPECT_EQ(in.pedigree.size(), 1u);
    EXPECT_TRUE(in.pedigree[0].empty());
}

}  // namespace
