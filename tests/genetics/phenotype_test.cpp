// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "genetics/founder.h"
#include "genetics/phenotype.h"
#include "genetics/seeded_random.h"
#include "support/scripted_random.h"

namespace {

using genetics::FlowerColour;
using genetics::Plant;
using genetics::PopulationTable;
using testing_support::ScriptedRandom;

// Builds one allele. Its kind picks the rule evaluatePlant applies: in these tests 'k' marks
// colour loci, 'g' the defect locus, and 'Q' and 'q' the two length rules. The effect defaults to
// zero, which suits colour and defect alleles.
genetics::Locus allele(const char* name, char kind, double effect = 0.0) {
    genetics::Locus l;
    l.name = name;
    l.kind = kind;
    l.effect = effect;
    return l;
}

// A plant of one chromosome pair: a length locus, the colour loci R/r and Y/y, the defect locus.
struct Genotype {
    // One length allele per half; each is a default Locus unless a test sets it. The defaults
    // below give r/r, Y/Y and g/g, which makes a green plant with no defect.
    genetics::Locus length1, length2;
    const char* r1 = "r";
    const char* r2 = "r";
    const char* y1 = "Y";
    const char* y2 = "Y";
    const char* g1 = "g";
    const char* g2 = "g";
};

// Chromosomes and loci are indexed from 1. Chromosome 1 holds length, R/r and Y/y in slots 1 to 3,
// and chromosome 2 holds only the defect locus. Only the first half receives the name.
Plant plantOf(const Genotype& g, const std::string& name = "P") {
    Plant p;
    p.firstHalf.chromosomeCount = 2;
    p.secondHalf.chromosomeCount = 2;
    auto fill = [](genetics::Genome& half, const genetics::Locus& length, const char* r,
                   const char* y, const char* d) {
        auto& c1 = half.chromosomes[1];
        c1.locusCount = 3;
        c1.loci[1] = length;
        c1.loci[2] = allele(r, 'k');
        c1.loci[3] = allele(y, 'k');
        auto& c2 = half.chromosomes[2];
        c2.locusCount = 1;
        c2.loci[1] = allele(d, 'g');
    };
    fill(p.firstHalf, g.length1, g.r1, g.y1, g.g1);
    fill(p.secondHalf, g.length2, g.r2, g.y2, g.g2);
    p.firstHalf.name = name;
    return p;
}

genetics::PlantResult evaluate(const Plant& p, int level, int noiseDraw) {
    ScriptedRandom random;
    // Scripts exactly one noise draw of range 20. The founder cases show that draw d adds d minus
    // 10, so draw 10 means no noise. ScriptedRandom fails the test if evaluatePlant draws anything
    // else or leaves this draw untaken.
    random.integer(20, noiseDraw);
    return genetics::evaluatePlant(p, level, random);
}

TEST(EvaluatePlant, TheFounder) {
    const Plant founder = genetics::buildFounderPlant();
    struct Case {
        int level, draw, length, defects;
    };
    // At level 1 the founder is 196 before noise: draw 0 gives 186 and draw 19 gives 196 + 9 =
    // 205. At level 3 its one defect costs 10, so the same draws give 176 and 195. Level 2 counts
    // no defect.
    for (const Case& c : {Case{1, 0, 186, 0}, Case{1, 10, 196, 0}, Case{1, 19, 205, 0},
                          Case{3, 0, 176, 1}, Case{3, 19, 195, 1}, Case{2, 10, 196, 0}}) {
        const auto r = evaluate(founder, c.level, c.draw);
        EXPECT_EQ(r.length, c.length) << "level " << c.level << " draw " << c.draw;
        EXPECT_EQ(r.defects, c.defects);
        EXPECT_EQ(r.colour, FlowerColour::Red);
    }
}

TEST(EvaluatePlant, LengthRules) {
    // Each unit of summed length effect adds 8 to the base of 100. For example, plus (1.0) under
    // the 'Q' rule counts twice: 100 + 2·1·8 = 116. The 'q' effects are chosen so that 8 times
    // them lands on a half, 0.0625 giving 0.5 and 0.1875 giving 1.5, which exercises half-even
    // rounding.
    const auto plus = allele("plus", 'Q', 1.0);
    const auto plus2 = allele("plus", 'Q', 2.0);
    const auto dummy = allele("dummy", 'q', 0.0);
    const auto min = allele("min", 'Q', -1.0);
    const auto qHalf = allele("q", 'q', 0.0625);
    const auto qOneAndHalf = allele("q", 'q', 0.1875);
    struct Case {
        genetics::Locus x, y;
        int length;  // with noise 0 (draw 10)
    };
    const Case cases[] = {
        {plus, dummy, 116},  // "Q" in either half: twice the larger effect
        {dummy, plus2, 132},
        {dummy, min, 100},  // max(0, -1) = 0
        {min, min, 84},     // -2
        {dummy, dummy, 100},
        {dummy, qHalf, 100},        // both "q": the second half's effect once: 100.5 rounds to 100
        {dummy, qOneAndHalf, 102},  // 101.5 rounds to 102
        {qOneAndHalf, dummy, 100},  // only the second half's effect counts
    };
    // Only the length locus changes between cases. Level 1 removes defects and draw 10 removes
    // noise, so the length reflects the length rule alone.
    for (const Case& c : cases) {
        Genotype g;
        g.length1 = c.x;
        g.length2 = c.y;
        EXPECT_EQ(evaluate(plantOf(g), 1, 10).length, c.length)
            << c.x.name.view() << "/" << c.y.name.view();
    }
}

TEST(EvaluatePlant, ColoursByLevel) {
    struct Case {
        const char *r1, *r2, *y1, *y2;
        FlowerColour level1, level2, level3;
    };
    const auto G = FlowerColour::Green, R = FlowerColour::Red, Y = FlowerColour::Yellow,
               O = FlowerColour::Orange;
    // The cases give the rule: any "R" makes the plant red at level 1; y/y without R turns yellow
    // from level 2, and y/y with R turns orange; every other pairing stays green. A Y/y mix, in
    // either order, does not count as y/y.
    const Case cases[] = {
        {"r", "r", "Y", "Y", G, G, G}, {"R", "r", "Y", "y", R, R, R}, {"r", "R", "y", "Y", R, R, R},
        {"r", "r", "y", "y", G, Y, Y}, {"R", "R", "y", "y", R, O, O}, {"r", "r", "Y", "y", G, G, G},
        {"r", "r", "y", "Y", G, G, G},
    };
    for (const Case& c : cases) {
        Genotype g;
        g.length1 = g.length2 = allele("dummy", 'q');
        g.r1 = c.r1;
        g.r2 = c.r2;
        g.y1 = c.y1;
        g.y2 = c.y2;
        const Plant p = plantOf(g);
        // Draw 0 sets the noise to -10, which has no effect on colour.
        EXPECT_EQ(evaluate(p, 1, 0).colour, c.level1) << c.r1 << c.r2 << c.y1 << c.y2;
        EXPECT_EQ(evaluate(p, 2, 0).colour, c.level2) << c.r1 << c.r2 << c.y1 << c.y2;
        EXPECT_EQ(evaluate(p, 3, 0).colour, c.level3) << c.r1 << c.r2 << c.y1 << c.y2;
    }
}

TEST(EvaluatePlant, OnlyTheFirstHalfsKindDecidesColourAndDefect) {
    Genotype g;
    g.length1 = g.length2 = allele("dummy", 'q');
    Plant p = plantOf(g);
    p.secondHalf.chromosomes[1].loci[2] = allele("R", 'q');  // "R" but of another kind
    EXPECT_EQ(evaluate(p, 1, 0).colour, FlowerColour::Red);  // x is 'k', y's name counts
    // The second half still carries "R", so green here shows that the colour rule did not run at
    // all; it is not a reading of r/R.
    p.firstHalf.chromosomes[1].loci[2] = allele("r", 'q');
    EXPECT_EQ(evaluate(p, 1, 0).colour, FlowerColour::Green);  // x is not 'k': no colour rule
}

TEST(EvaluatePlant, DefectsCountAtLevelThreeOnly) {
    struct Case {
        const char *g1, *g2;
        int level, defects, length;
    };
    // Each "G" costs 10 of length, and only at level 3. G/G gives 2 defects and 100 - 20 = 80, one
    // G in either half gives 90, and levels 1 and 2 report no defects at full length.
    for (const Case& c :
         {Case{"G", "G", 3, 2, 80}, Case{"G", "G", 2, 0, 100}, Case{"G", "g", 3, 1, 90},
          Case{"g", "G", 3, 1, 90}, Case{"g", "g", 3, 0, 100}, Case{"G", "G", 1, 0, 100}}) {
        Genotype g;
        g.length1 = g.length2 = allele("dummy", 'q');
        g.g1 = c.g1;
        g.g2 = c.g2;
        const auto r = evaluate(plantOf(g), c.level, 10);
        EXPECT_EQ(r.defects, c.defects) << c.g1 << c.g2 << " level " << c.level;
        EXPECT_EQ(r.length, c.length) << c.g1 << c.g2 << " level " << c.level;
    }
}

TEST(EvaluatePlant, TheShortestPlantOfTheGame) {
    // dummy/dummy in every first slot, min/min in every last, r/r and y/y: sum -10.
    Plant p = genetics::buildFounderPlant();
    // Every chromosome gets a 'q' dummy pair in slot 1 and a 'Q' min pair in its last slot, so
    // each adds twice -1. Ten times -8 off 100 gives 20 at noise 0.
    for (int n = 1; n <= 5; ++n) {
        auto& a = p.firstHalf.chromosomes[n];
        auto& b = p.secondHalf.chromosomes[n];
        a.loci[1] = b.loci[1] = allele("dummy", 'q');
        a.loci[a.locusCount] = b.loci[b.locusCount] = allele("min", 'Q', -1.0);
    }
    // Slot 2 of chromosomes 1 and 2 carries the colour loci: r/r with y/y is green at level 1 and
    // yellow from level 2.
    p.firstHalf.chromosomes[1].loci[2] = p.secondHalf.chromosomes[1].loci[2] = allele("r", 'k');
    p.firstHalf.chromosomes[2].loci[2] = p.secondHalf.chromosomes[2].loci[2] = allele("y", 'k');
    // This replaces the founder's only "G" (first half, chromosome 3, slot 2), so level 3 counts
    // no defect and draw 0 gives 20 - 10 = 10.
    p.firstHalf.chromosomes[3].loci[2] = allele("g", 'g');
    EXPECT_EQ(evaluate(p, 1, 10).length, 20);
    EXPECT_EQ(evaluate(p, 1, 10).colour, FlowerColour::Green);
    EXPECT_EQ(evaluate(p, 2, 10).colour, FlowerColour::Yellow);
    EXPECT_EQ(evaluate(p, 3, 0).colour, FlowerColour::Yellow);
    EXPECT_EQ(evaluate(p, 3, 0).length, 10);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int rounded;
    };
    // 0.5 and 2.5 go down to the even values 0 and 2, while 1.5 goes up to 2. Negatives mirror
    // this, and values off the exact half round normally.
    for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2},
                          Case{100.5, 100}, Case{2.4999, 2}, Case{2.5001, 3}}) {
        EXPECT_EQ(genetics::roundHalfEven(c.value), c.rounded) << c.value;
    }
}

// A generation of plants with chosen lengths (by a "q" effect and the noise) and colours.
void fillGeneration(PopulationTable& table, int generation,
                    const std::function<Plant(int slot)>& make) {
    // Slots run 1 to 20, the population size every test here assumes; make is called once per
    // slot.
    for (int s = 1; s <= 20; ++s) {
        table.store(generation, s, make(s));
    }
}

// The first half holds a zero 'q' dummy and the second the 'q' effect, so only the second half
// counts and effect e adds 8e. The first half's colour allele picks red ("R") or green ("r"), with
// Y/Y behind it.
Plant lengthPlant(double effect, const char* r, const std::string& name) {
    Genotype g;
    g.length1 = allele("dummy", 'q');
    g.length2 = allele("q", 'q', effect);
    g.r1 = r;
    return plantOf(g, name);
}

TEST(EvaluatePopulation, MeanAndDeviationWithDivisorTwenty) {
    PopulationTable table;
    // Odd slots have effect 0 (length 100) and even slots 2.5 (100 + 20 = 120).
    fillGeneration(table, 0, [](int s) { return lengthPlant(s % 2 ? 0.0 : 2.5, "R", "A"); });
    ScriptedRandom random;
    // One scripted draw per plant, because each of the 20 evaluations takes one noise draw.
    for (int s = 1; s <= 20; ++s) {
        random.integer(20, 0);  // noise -10: lengths 90 and 110
    }
    const auto e = genetics::evaluatePopulation(table, 0, 1, random);
    EXPECT_EQ(e.results[1].length, 90);
    EXPECT_EQ(e.results[2].length, 110);
    // Every length lies 10 from the mean of 100. Dividing the squared sum by 20 gives
    // sqrt(20·100/20) = 10; dividing by 19 would give about 10.26.
    EXPECT_DOUBLE_EQ(e.meanLength, 100.0);
    EXPECT_DOUBLE_EQ(e.lengthDeviation, 10.0);
    EXPECT_EQ(e.yieldScore, 0);
    EXPECT_FALSE(e.allGreen);
}

TEST(EvaluatePopulation, EqualLengthsHaveNoDeviation) {
    PopulationTable table;
    fillGeneration(table, 2, [](int) { return lengthPlant(0.0, "r", "AB1"); });
    ScriptedRandom random;
    for (int s = 1; s <= 20; ++s) {
        // Draw 13 adds +3, so all lengths are 103 and the deviation is exactly 0. Every plant is r
        // with Y/Y, so all are green.
        random.integer(20, 13);
    }
    const auto e = genetics::evaluatePopulation(table, 2, 1, random);
    EXPECT_DOUBLE_EQ(e.meanLength, 103.0);
    EXPECT_EQ(e.lengthDeviation, 0.0);
    EXPECT_TRUE(e.allGreen);
}

TEST(EvaluatePopulation, YieldOnlyForHybridsAndNotWhenAllAreGreen) {
    // Ten red plants of 100 and ten green of 100, in generations 0..4.
    for (int generation = 0; generation <= 4; ++generation) {
        PopulationTable table;
        fillGeneration(table, generation, [](int s) {
            return lengthPlant(0.0, s <= 10 ? "R" : "r", "H-" + std::to_string(s));
        });
        ScriptedRandom random;
        for (int s = 1; s <= 20; ++s) {
            random.integer(20, 10);
        }
        const auto e = genetics::evaluatePopulation(table, generation, 1, random);
        // Only generation 4 yields: 10 red × 100 × weight 3 + 10 green × 100 × weight 2 = 5000.
        // Draw 10 keeps every length at 100.
        EXPECT_EQ(e.yieldScore, generation == 4 ? 10 * 100 * 3 + 10 * 100 * 2 : 0) << generation;
    }
    PopulationTable green;
    // Every plant here is green, so the yield is 0 even in generation 4.
    fillGeneration(green, 4, [](int s) { return lengthPlant(0.0, "r", "H-" + std::to_string(s)); });
    ScriptedRandom random;
    for (int s = 1; s <= 20; ++s) {
        random.integer(20, 10);
    }
    const auto e = genetics::evaluatePopulation(green, 4, 1, random);
    EXPECT_TRUE(e.allGreen);
    EXPECT_EQ(e.yieldScore, 0);
}

TEST(EvaluatePopulation, YieldWeightsPerColour) {
    EXPECT_EQ(genetics::yieldWeight(FlowerColour::Green), 2);
    EXPECT_EQ(genetics::yieldWeight(FlowerColour::Red), 3);
    EXPECT_EQ(genetics::yieldWeight(FlowerColour::Orange), 4);
    EXPECT_EQ(genetics::yieldWeight(FlowerColour::Yellow), 6);
    EXPECT_EQ(genetics::colourRgb(FlowerColour::Orange), (genetics::Rgb{255, 153, 0}));
    EXPECT_EQ(genetics::colourRgb(FlowerColour::Green), (genetics::Rgb{0, 128, 0}));
}

TEST(EvaluatePopulation, FamiliesOfSevenSevenAndSix) {
    PopulationTable table;
    // The names run B1..B7, E8..E14 and Q15..Q20. In generation 1 the family prefix is the first
    // character, so sameFamily is false only where the letter changes, at slots 8 and 15, and at
    // slot 1, which has no plant before it.
    fillGeneration(table, 1, [](int s) {
        const std::string parent = s <= 7 ? "B" : s <= 14 ? "E" : "Q";
        return lengthPlant(0.0, "R", parent + std::to_string(s));
    });
    // A seeded generator replaces the scripted one, since lengths do not matter to families.
    genetics::SeededRandom random(2);
    const auto e = genetics::evaluatePopulation(table, 1, 1, random);
    for (int s = 1; s <= 20; ++s) {
        EXPECT_EQ(e.results[s].sameFamily, !(s == 1 || s == 8 || s == 15)) << s;
    }
    // In generation 0 no plant is of the same family as the one before it.
    PopulationTable start;
    // Every name is "A", so the false results come from the generation alone: familyPrefix of
    // length 0 is empty.
    fillGeneration(start, 0, [](int) { return lengthPlant(0.0, "R", "A"); });
    const auto e0 = genetics::evaluatePopulation(start, 0, 1, random);
    for (int s = 1; s <= 20; ++s) {
        EXPECT_FALSE(e0.results[s].sameFamily) << s;
    }
}

TEST(EvaluatePopulation, FamilyPrefix) {
    // familyPrefix keeps the first n characters, or the whole name when the name is shorter, as
    // "A1" with 3 shows.
    EXPECT_EQ(genetics::familyPrefix("A13", 0), "");
    EXPECT_EQ(genetics::familyPrefix("A13", 2), "A1");
    EXPECT_EQ(genetics::familyPrefix("A1", 3), "A1");
    EXPECT_EQ(genetics::familyPrefix("H-12", 4), "H-12");
}

}  // namespace
