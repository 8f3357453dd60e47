// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/meiosis.h"
#include "genetics/seeded_random.h"

namespace {

using genetics::breedHybrids;
using genetics::breedOffspring;
using genetics::Plant;
using genetics::PopulationTable;
using genetics::SelectionFlags;

// A plant whose two halves are the same, so every gamete it makes is that half: its
// offspring can be told apart by their genes.
Plant trueBreeding(const std::string& name, const std::string& marker) {
    // The founder supplies every locus; only chromosome 1 slot 1 is renamed to the marker, so that
    // one locus tells which plant a descendant came from.
    Plant p = genetics::buildFounderPlant();
    p.firstHalf.chromosomes[1].loci[1].name = marker;
    // The second half is copied before the first half is named. It therefore keeps the founder's
    // empty name, both halves share the marker, and every gamete of this plant carries it.
    p.secondHalf = p.firstHalf;
    p.firstHalf.name = name;
    return p;
}

// Fills all 20 slots of one generation. Slot s gets names[s - 1] and the marker "m" plus s, so
// names must hold at least 20 entries; with letters(), slot 4 holds "D" with marker "m4".
PopulationTable generationOf(int generation, const std::vector<std::string>& names) {
    PopulationTable table;
    for (int s = 1; s <= 20; ++s) {
        table.store(generation, s,
                    trueBreeding(names[static_cast<std::size_t>(s - 1)], "m" + std::to_string(s)));
    }
    return table;
}

// Twenty one-letter names, "A" to "T", one per slot in order.
std::vector<std::string> letters() {
    std::vector<std::string> out;
    for (char c = 'A'; c <= 'T'; ++c) {
        out.emplace_back(1, c);
    }
    return out;
}

// Sets the flag of each listed slot, indexed by the slot number as given; a repeated slot just
// sets the same flag again.
SelectionFlags select(std::initializer_list<int> slots) {
    SelectionFlags flags;
    for (int s : slots) {
        flags[s] = true;
    }
    return flags;
}

TEST(StartPopulation, TwentyPlantsAToTWithoutADefectInTheSecondHalf) {
    PopulationTable table;
    genetics::SeededRandom random(3);
    const Plant founder = genetics::buildFounderPlant();
    // Each of the 20 plants is bred from the founder alone, and the founder must come out of the
    // call equal to a freshly built one.
    genetics::makeStartPopulation(table, founder, random);
    for (int i = 1; i <= 20; ++i) {
        const Plant& p = table.at(0, i);
        EXPECT_EQ(p.name(), std::string(1, static_cast<char>('A' + i - 1)));
        // Whatever the draw took, the second half's chromosome 3 slot 2 is the "g" allele of kind
        // 'g' at 90 cM. The first half may hold either "G" or "g".
        EXPECT_EQ(p.secondHalf.chromosomes[3].loci[2].name.view(), "g");
        EXPECT_EQ(p.secondHalf.chromosomes[3].loci[2].kind, 'g');
        EXPECT_EQ(p.secondHalf.chromosomes[3].loci[2].position, 90);
        const auto first = p.firstHalf.chromosomes[3].loci[2].name.view();
        EXPECT_TRUE(first == "G" || first == "g") << first;
        EXPECT_TRUE(p.secondHalf.name.empty());
        // Gametes taken from the founder leave no parent place, so generation 0 records
        // default-constructed Parents.
        EXPECT_EQ(table.parentsAt(0, i), genetics::Parents{}) << "both gametes from the founder";
    }
    EXPECT_EQ(founder, genetics::buildFounderPlant());
    EXPECT_EQ(table.heldCount(), 20);
}

// The expected outcome of one selection: the flagged slots, and how many of the 20 children each
// of them gets.
struct ShareCase {
    std::vector<int> selected;
    std::vector<int> children;  // per selected parent, in slot order
};

TEST(Offspring, SharesTheTwentyPlacesInSlotOrder) {
    // The 20 places are split as evenly as the count allows, with earlier slots taking the
    // remainder. 3 parents give 20 / 3 = 6 each with 2 over, hence 7, 7, 6; 7 parents give 2 each
    // with 6 over, hence six 3s and one 2.
    const ShareCase cases[] = {
        {{5}, {20}},
        {{3, 9}, {10, 10}},
        {{2, 5, 17}, {7, 7, 6}},
        {{1, 2, 3, 4, 5, 6}, {4, 4, 3, 3, 3, 3}},
        {{1, 4, 7, 10, 13, 16, 19}, {3, 3, 3, 3, 3, 3, 2}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         std::vector<int>(20, 1)},
    };
    for (const ShareCase& c : cases) {
        PopulationTable table = generationOf(0, letters());
        SelectionFlags flags;
        for (int s : c.selected) {
            flags[s] = true;
        }
        genetics::SeededRandom random(1);
        // The callback given to breedOffspring is counted; it must run exactly once per call,
        // however many parents are selected.
        int clears = 0;
        breedOffspring(
            table, 1, flags, [&] { ++clears; }, random);
        EXPECT_EQ(clears, 1);

        // Children fill generation 1 from slot 1 upward: first all children of the lowest selected
        // parent, then those of the next.
        int slot = 1;
        for (std::size_t k = 0; k < c.selected.size(); ++k) {
            const Plant& parent = table.at(0, c.selected[k]);
            for (int m = 1; m <= c.children[k]; ++m, ++slot) {
                const Plant& child = table.at(1, slot);
                // Child m of a parent is named with the parent's name plus the character 48 + m,
                // so m = 1 adds '1' and m = 10 adds ':'.
                EXPECT_EQ(child.name(), std::string(parent.name()) + static_cast<char>(48 + m));
                EXPECT_EQ(child.firstHalf.chromosomes[1].loci[1].name,
                          parent.firstHalf.chromosomes[1].loci[1].name)
                    << "slot " << slot << " descends from slot " << c.selected[k];
                const genetics::PlantPlace parentPlace{0, c.selected[k]};
                // Each child records the same place for both halves, because a single parent gives
                // both gametes.
                EXPECT_EQ(table.parentsAt(1, slot), (genetics::Parents{parentPlace, parentPlace}))
                    << "slot " << slot;
            }
        }
        // Reaching 21 shows the expected counts account for exactly the 20 places.
        EXPECT_EQ(slot, 21);
    }
}

TEST(Offspring, OneParentNamedEGivesE1ToED) {
    PopulationTable table = generationOf(0, letters());
    genetics::SeededRandom random(1);
    // A null callback is accepted. With one parent, all 20 children descend from slot 5, and the
    // suffix 48 + m runs past '9' to 'D' at m = 20.
    breedOffspring(table, 1, select({5}), nullptr, random);
    const char* expected[] = {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E:",
                              "E;", "E<", "E=", "E>", "E?", "E@", "EA", "EB", "EC", "ED"};
    for (int s = 1; s <= 20; ++s) {
        EXPECT_EQ(table.at(1, s).name(), expected[s - 1]);
    }
}

TEST(Offspring, ANameOfTenCharactersStaysAsItIs) {
    std::vector<std::string> names = letters();
    // Ten characters is a genome name's capacity, so the appended suffix is cut off when the
    // child's name is stored. This case also breeds generation 3 from generation 2.
    names[0] = "ABCDEFGHIJ";
    PopulationTable table = generationOf(2, names);
    genetics::SeededRandom random(1);
    breedOffspring(table, 3, select({1}), nullptr, random);
    EXPECT_EQ(table.at(3, 1).name(), "ABCDEFGHIJ");
}

TEST(Offspring, RefusesAnEmptySelectionAndAWrongGeneration) {
    PopulationTable table = generationOf(0, letters());
    genetics::SeededRandom random(1);
    // An empty selection and target generation 4 both throw invalid_argument; the held count
    // staying at 20 shows neither call stored a plant.
    EXPECT_THROW(breedOffspring(table, 1, SelectionFlags{}, nullptr, random),
                 std::invalid_argument);
    EXPECT_THROW(breedOffspring(table, 4, select({1}), nullptr, random), std::invalid_argument);
    EXPECT_EQ(table.heldCount(), 20);
}

TEST(Hybrids, TheLowerSlotGivesTheFirstHalf) {
    PopulationTable table = generationOf(3, letters());
    genetics::SeededRandom random(9);
    // The slots are listed high first, yet the lower slot, 4, must give the first half and 11 the
    // second.
    const SelectionFlags flags = select({11, 4});
    // Hybrids are read from generation 3 and written to all 20 places of generation 4, each named
    // "H-" plus its place number.
    breedHybrids(table, flags, random);
    for (int k = 1; k <= 20; ++k) {
        const Plant& h = table.at(4, k);
        EXPECT_EQ(h.name(), "H-" + std::to_string(k));
        EXPECT_EQ(h.firstHalf.chromosomes[1].loci[1].name.view(), "m4");
        EXPECT_EQ(h.secondHalf.chromosomes[1].loci[1].name.view(), "m11");
        EXPECT_TRUE(h.secondHalf.name.empty());
        EXPECT_EQ(table.parentsAt(4, k),
                  (genetics::Parents{genetics::PlantPlace{3, 4}, genetics::PlantPlace{3, 11}}));
    }
    // The selection passed in is left as it was.
    EXPECT_EQ(flags, select({4, 11}));
}

TEST(Hybrids, NeedExactlyTwoParents) {
    PopulationTable table = generationOf(3, letters());
    genetics::SeededRandom random(9);
    // One or three selected slots both throw, and generation 4 stays unfilled.
    EXPECT_THROW(breedHybrids(table, select({4}), random), std::invalid_argument);
    EXPECT_THROW(breedHybrids(table, select({1, 2, 3}), random), std::invalid_argument);
    EXPECT_FALSE(table.isFilled(4));
}

// Gametes are drawn first half before second half, plant after plant in slot order.
TEST(DrawOrder, FirstHalfBeforeSecondAndPlantsInSlotOrder) {
    const Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom bred(21);
    PopulationTable table;
    genetics::makeStartPopulation(table, founder, bred);

    // A second source with the same seed replays the draws in the order the population takes them:
    // for each plant in slot order, the first half's gamete, then the second half's.
    genetics::SeededRandom replay(21);
    for (int i = 1; i <= 20; ++i) {
        const genetics::Genome first = genetics::makeGamete(founder, replay);
        genetics::Genome second = genetics::makeGamete(founder, replay);
        // The start population overwrites this allele with "g" after the draw, so the replay does
        // the same before comparing.
        second.chromosomes[3].loci[2].name = "g";
        ASSERT_EQ(table.at(0, i).secondHalf, second) << i;
        genetics::Genome named = first;
        // 64 + i is 'A' for i = 1, the letter the plant's first half is named with.
        named.name = std::string(1, static_cast<char>(64 + i));
        ASSERT_EQ(table.at(0, i).firstHalf, named) << i;
    }
}

TEST(PopulationTableTest, ReleasesEveryPlantOnce) {
    PopulationTable table = generationOf(0, letters());
    genetics::SeededRandom random(5);
    // Breeding generation 1 from one parent adds 20 plants to the 20 already held.
    breedOffspring(table, 1, select({1}), nullptr, random);
    EXPECT_EQ(table.heldCount(), 40);
    // releaseAll returns how many plants it released; a second call finds none, so no plant is
    // released twice.
    EXPECT_EQ(table.releaseAll(), 40);
    EXPECT_EQ(table.releaseAll(), 0);
    // After release, find gives null for a place that held a plant, while at throws logic_error on
    // an empty place. Generation 5 and slot 21 lie outside the table and throw out_of_range.
    EXPECT_EQ(table.find(0, 1), nullptr);
    EXPECT_THROW(table.at(1, 1), std::logic_error);
    EXPECT_THROW(table.find(5, 1), std::out_of_range);
    EXPECT_THROW(table.find(0, 21), std::out_of_range);
}

}  // namespace
