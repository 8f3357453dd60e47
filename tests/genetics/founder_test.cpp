// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "genetics/founder.h"

namespace {

using genetics::buildFounderPlant;
using genetics::Plant;

// One locus of the founder: which half, its 1-based chromosome and slot, and the name, kind,
// position in cM and effect it must hold.
struct FounderRow {
    bool firstHalf;
    int chromosome;
    int slot;
    const char* name;
    char kind;
    int position;
    double effect;
};

// The founder, slot by slot.
const FounderRow kFounder[] = {
    {true, 1, 1, "plus", 'Q', 20, 2.0},   {true, 1, 2, "r", 'k', 70, 0.0},
    {true, 1, 3, "dummy", 'q', 80, 0.0},  {true, 2, 1, "plus", 'Q', 20, 1.0},
    {true, 2, 2, "Y", 'k', 35, 0.0},      {true, 2, 3, "dummy", 'q', 80, 0.0},
    {true, 3, 1, "plus", 'Q', 20, 1.0},   {true, 3, 2, "G", 'g', 90, 0.0},
    {true, 3, 3, "dummy", 'q', 80, 0.0},  {true, 4, 1, "plus", 'Q', 40, 1.0},
    {true, 4, 2, "dummy", 'q', 80, 0.0},  {true, 5, 1, "plus", 'Q', 40, 1.0},
    {true, 5, 2, "dummy", 'q', 80, 0.0},  {false, 1, 1, "dummy", 'q', 20, 0.0},
    {false, 1, 2, "R", 'k', 70, 0.0},     {false, 1, 3, "min", 'Q', 80, -1.0},
    {false, 2, 1, "dummy", 'q', 20, 0.0}, {false, 2, 2, "y", 'k', 35, 0.0},
    {false, 2, 3, "min", 'Q', 80, -1.0},  {false, 3, 1, "dummy", 'q', 20, 0.0},
    {false, 3, 2, "g", 'g', 90, 0.0},     {false, 3, 3, "min", 'Q', 80, -1.0},
    {false, 4, 1, "dummy", 'q', 40, 0.0}, {false, 4, 2, "min", 'Q', 80, -1.0},
    {false, 5, 1, "dummy", 'q', 40, 0.0}, {false, 5, 2, "min", 'Q', 80, -1.0},
};

TEST(Founder, HoldsEveryAlleleOfTheTable) {
    const Plant founder = buildFounderPlant();
    for (const FounderRow& row : kFounder) {
        // The trace names the half, chromosome and slot, so a failing row points straight at its
        // locus.
        SCOPED_TRACE(testing::Message() << (row.firstHalf ? "first" : "second") << " half, chr "
                                        << row.chromosome << " slot " << row.slot);
        const auto& half = row.firstHalf ? founder.firstHalf : founder.secondHalf;
        // Chromosomes and loci are indexed from 1, as the table lists them.
        const auto& locus = half.chromosomes[row.chromosome].loci[row.slot];
        EXPECT_EQ(locus.name.view(), row.name);
        EXPECT_EQ(locus.kind, row.kind);
        EXPECT_EQ(locus.position, row.position);
        EXPECT_EQ(locus.effect, row.effect);
    }
}

TEST(Founder, HasFivePairsOfThreeThreeThreeTwoTwoLociAndNoNames) {
    const Plant founder = buildFounderPlant();
    EXPECT_EQ(founder.firstHalf.chromosomeCount, 5);
    EXPECT_EQ(founder.secondHalf.chromosomeCount, 5);
    EXPECT_TRUE(founder.firstHalf.name.empty());
    EXPECT_TRUE(founder.secondHalf.name.empty());
    // Expected locus counts of chromosomes 1 to 5; both halves must have them.
    const int loci[] = {3, 3, 3, 2, 2};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(founder.firstHalf.chromosomes[n].locusCount, loci[n - 1]);
        EXPECT_EQ(founder.secondHalf.chromosomes[n].locusCount, loci[n - 1]);
        EXPECT_TRUE(founder.firstHalf.chromosomes[n].name.empty());
    }
    // Chromosome 3 keeps its walking order, which is not sorted by position.
    EXPECT_EQ(founder.firstHalf.chromosomes[3].loci[2].position, 90);
    EXPECT_EQ(founder.firstHalf.chromosomes[3].loci[3].position, 80);
}

TEST(Founder, EveryCallGivesTheSamePlant) {
    // Building the founder takes no random source, and two builds must compare equal.
    EXPECT_EQ(buildFounderPlant(), buildFounderPlant());
}

TEST(Records, NamesAreCutToTheirCapacityWhenStored) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // Names are cut to their capacity when assigned: ten characters for a genome, so the first
    // case loses "K"; seven for a locus; four for a chromosome. Shorter and empty names are stored
    // as given.
    for (const Case& c : {Case{"ABCDEFGHIJK", "ABCDEFGHIJ"}, Case{"ABCDEFGHIJ", "ABCDEFGHIJ"},
                          Case{"A13", "A13"}, Case{"", ""}}) {
        genetics::Genome g;
        g.name = c.given;
        EXPECT_EQ(g.name.view(), c.stored) << c.given;
    }
    genetics::Locus l;
    l.name = "longallele";
    EXPECT_EQ(l.name.view(), "longall");
    genetics::Chromosome chr;
    chr.name = "chromo";
    EXPECT_EQ(chr.name.view(), "chro");
}

TEST(Records, ACopyIsIndependentOfItsSource) {
    const Plant founder = buildFounderPlant();
    // A copy must share nothing with its source: changing a name, an allele and an effect in the
    // copy leaves the founder equal to a fresh build.
    Plant copy = founder;
    copy.firstHalf.name = "X";
    copy.firstHalf.chromosomes[1].loci[2].name = "R";
    copy.secondHalf.chromosomes[5].loci[2].effect = 9.0;
    EXPECT_EQ(founder, buildFounderPlant());
    EXPECT_NE(copy, founder);
}

}  // namespace
