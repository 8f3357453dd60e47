// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <initializer_list>

#include "genetics/founder.h"
#include "genetics/meiosis.h"
#include "genetics/seeded_random.h"
#include "support/scripted_random.h"

namespace {

using genetics::Chromosome;
using genetics::Locus;
using genetics::recombinationFraction;
using genetics::recombineChromosomePair;
using testing_support::ScriptedRandom;

// Builds a homolog whose loci fill slots 1 upward at the given positions, each named tag plus
// position, e.g. "a50". A result then shows which homolog and position each allele came from.
Chromosome chromosome(const char* tag, std::initializer_list<int> positions) {
    Chromosome c;
    c.name = tag;
    for (int p : positions) {
        Locus& l = c.loci[++c.locusCount];
        l.name = std::string(tag) + std::to_string(p);
        l.position = p;
        l.kind = 'q';
    }
    return c;
}

// The allele names of slots 1 to locusCount, in order.
std::vector<std::string> names(const Chromosome& c) {
    std::vector<std::string> out;
    for (int l = 1; l <= c.locusCount; ++l) {
        out.push_back(c.loci[l].name.str());
    }
    return out;
}

// Of 10,000 walks over two loci 50 cM apart, those that switched homolog between them.
int recombinantsOf10000() {
    // Both homologs have loci at 0 and 50 cM, so the walk's only chance to switch is the 50 cM
    // gap.
    const Chromosome a = chromosome("a", {0, 50});
    const Chromosome b = chromosome("b", {0, 50});
    genetics::SeededRandom random(20240611);
    int recombinants = 0;
    for (int i = 0; i < 10000; ++i) {
        const Chromosome r = recombineChromosomePair(a, b, random);
        // The first letter names the homolog, so differing letters mean the walk switched between
        // the two loci.
        if (r.loci[1].name.str()[0] != r.loci[2].name.str()[0]) {
            ++recombinants;
        }
    }
    return recombinants;
}

// Counted while the program's statics are being initialised: this file's initialisers run
// before the library's own, so nothing the walk uses may wait for them.
const int kRecombinantsDuringStaticInitialisation = recombinantsOf10000();

TEST(Walk, CrossesOverAlsoWhenCalledFromAStaticInitialiser) {
    // At 50 cM about 3161 recombinants are expected in 10,000 walks; the 0.03 tolerance allows 300
    // either way.
    const double expected = recombinationFraction(50);  // 0.3161
    EXPECT_NEAR(kRecombinantsDuringStaticInitialisation / 10000.0, expected, 0.03);
    // Counting again with the same seed after start-up must give the same number, so nothing the
    // walk used at static-initialisation time was still to be set up.
    EXPECT_EQ(kRecombinantsDuringStaticInitialisation, recombinantsOf10000());
}

TEST(Haldane, GivesTheMapFunctionUnclamped) {
    struct Case {
        double distance;
        double fraction;
    };
    // The values follow Haldane's map function r = (1 - e^(-2d/100)) / 2; d = 50 gives (1 -
    // 0.3679) / 2 = 0.3161. A negative distance is not clamped, so -10 gives -0.1107.
    for (const Case& c : {Case{0, 0.0}, Case{50, 0.3161}, Case{10, 0.0906}, Case{100, 0.4323},
                          Case{-10, -0.1107}, Case{70, 0.3767}, Case{15, 0.1296}}) {
        EXPECT_NEAR(recombinationFraction(c.distance), c.fraction, 5e-5) << c.distance;
    }
    // Zero distance must give exactly 0.0, so a 0.0 draw, which is not below it, never switches
    // across such a gap.
    EXPECT_EQ(recombinationFraction(0), 0.0);
}

// The switch chances between consecutive slots of the founder's pairs.
TEST(Haldane, FounderSwitchProbabilities) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    // Gaps in the founder's first half: chromosome 1 (20, 70, 80) gives 50 and 10 cM; chromosome 2
    // (20, 35, 80) gives 15 and 45; chromosome 3 (20, 90, 80) gives 70 and -10; chromosomes 4 and
    // 5 (40, 80) give 40. The -1 marks the negative gap.
    const std::vector<std::vector<double>> expected = {
        {0.3161, 0.0906}, {0.1296, 0.2967}, {0.3767, -1}, {0.2753}, {0.2753}};
    for (int n = 1; n <= 5; ++n) {
        const Chromosome& c = founder.firstHalf.chromosomes[n];
        for (int l = 1; l < c.locusCount; ++l) {
            const double r = recombinationFraction(c.loci[l + 1].position - c.loci[l].position);
            const double want = expected[n - 1][l - 1];
            // A negative fraction is never above a draw of 0.0 or more, so the walk never switches
            // there.
            if (want < 0) {
                EXPECT_LT(r, 0.0) << "chromosome " << n << " never switches after slot " << l;
            } else {
                EXPECT_NEAR(r, want, 5e-5) << "chromosome " << n << " slot " << l;
            }
        }
    }
}

TEST(Walk, SwitchesWhereTheDrawFallsBelowTheFraction) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    const Chromosome& a = founder.firstHalf.chromosomes[1];   // plus r dummy at 20 70 80
    const Chromosome& b = founder.secondHalf.chromosomes[1];  // dummy R min

    struct Case {
        int start;
        double u1, u2;
        std::vector<std::string> alleles;
    };
    // At 50 cM the fraction is 0.3161, so 0.3160 switches and 0.3162 does not. The second gap is
    // 10 cM (0.0906), so 0.05 switches there. Zeros switch at both gaps, going b, a, b.
    const Case cases[] = {
        {0, 0.9, 0.9, {"plus", "r", "dummy"}},    {1, 0.9, 0.9, {"dummy", "R", "min"}},
        {0, 0.3160, 0.9, {"plus", "R", "min"}},    // just below 0.3161: switch
        {0, 0.3162, 0.9, {"plus", "r", "dummy"}},  // just above: stay
        {1, 0.9, 0.05, {"dummy", "R", "dummy"}},   // 0.05 < 0.0906
        {1, 0.0, 0.0, {"dummy", "r", "min"}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        // Reals are drawn one per locus: u1 decides after slot 1, u2 after slot 2, and the
        // trailing 0.0 is drawn after slot 3 with no effect, since the walk ends there.
        random.integer(2, c.start).reals({c.u1, c.u2, 0.0});
        const Chromosome result = recombineChromosomePair(a, b, random);
        std::vector<std::string> got;
        for (int l = 1; l <= result.locusCount; ++l) {
            got.push_back(result.loci[l].name.str());
            // Both halves of chromosome 1 list the same positions, so each result locus keeps slot
            // l's position.
            EXPECT_EQ(result.loci[l].position, a.loci[l].position);
        }
        EXPECT_EQ(got, c.alleles) << "start " << c.start << " u " << c.u1 << " " << c.u2;
    }
}

TEST(Walk, NeverSeparatesSlotsTwoAndThreeOfChromosomeThree) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    for (int start : {0, 1}) {
        ScriptedRandom random;
        // A zero draw switches wherever the fraction is positive, and 90 to 80 cM is not.
        random.integer(2, start).reals({0.0, 0.0, 0.0});
        // With zero draws the walk switches after slot 1 (70 cM, 0.3767) but not after slot 2 (-10
        // cM, negative). Slots 2 and 3 therefore always come from one half: "G" with "dummy", or
        // "g" with "min".
        const Chromosome r = recombineChromosomePair(founder.firstHalf.chromosomes[3],
                                                     founder.secondHalf.chromosomes[3], random);
        ASSERT_EQ(r.locusCount, 3);
        const bool defectFromFirst = r.loci[2].name == "G";
        EXPECT_EQ(r.loci[3].name.view(), defectFromFirst ? "dummy" : "min");
        // Slot 1 comes from the start half, before any switch.
        EXPECT_EQ(r.loci[1].name.view(), start == 0 ? "plus" : "dummy");
    }
}

TEST(Walk, HomologsWithDifferentPositions) {
    const Chromosome a = chromosome("a", {10, 50});
    const Chromosome b = chromosome("b", {30, 50});
    {
        ScriptedRandom random;  // starts on a and stays
        random.integer(2, 0).reals({0.99, 0.99});
        const Chromosome r = recombineChromosomePair(a, b, random);
        EXPECT_EQ(names(r), (std::vector<std::string>{"a10", "a50"}));
    }
    {
        ScriptedRandom random;  // starts on a, switches to b's 30 cM, switches back
        // The next b locus after a10 is b30, 20 cM away, and 0.0 switches. From b30 the next a
        // locus is a50, also 20 cM, and 0.0 switches back. From a50 the gap to b50 is 0 cM, and
        // 0.5 stays.
        random.integer(2, 0).reals({0.0, 0.0, 0.5});
        const Chromosome r = recombineChromosomePair(a, b, random);
        EXPECT_EQ(names(r), (std::vector<std::string>{"a10", "b30", "a50"}));
    }
    {
        ScriptedRandom random;  // switches to b and stays
        random.integer(2, 0).reals({0.0, 0.99, 0.5});
        const Chromosome r = recombineChromosomePair(a, b, random);
        EXPECT_EQ(names(r), (std::vector<std::string>{"a10", "b30", "b50"}));
        EXPECT_EQ(r.name.view(), "a");  // the name comes from the first homolog
    }
}

TEST(Walk, AWalkThatWouldFindMoreThanThreeLociStopsAtThree) {
    const Chromosome a = chromosome("a", {10, 30, 50});
    const Chromosome b = chromosome("b", {20, 40, 60});
    ScriptedRandom random;  // switching at every step would zig-zag through six loci
    random.integer(2, 0).reals({0.0, 0.0, 0.0});
    const Chromosome r = recombineChromosomePair(a, b, random);
    // Each zero switches over a 10 cM gap, giving a10, b20, a30; the walk stops at three loci
    // before reaching a fourth.
    EXPECT_EQ(names(r), (std::vector<std::string>{"a10", "b20", "a30"}));
    EXPECT_EQ(r.locusCount, 3);
}

TEST(Walk, AHomologWithoutLociGivesAnEmptyResult) {
    Chromosome empty;
    empty.name = "e";
    // Garbage in unused slots must never be copied.
    empty.loci[1].name = "junk";
    empty.loci[1].position = 5;
    const Chromosome full = chromosome("f", {10, 20});
    for (const auto& [a, b] :
         {std::pair{empty, full}, std::pair{full, empty}, std::pair{empty, empty}}) {
        for (int start : {0, 1}) {
            ScriptedRandom random;
            random.integer(2, start);  // the start is drawn; no real follows
            const Chromosome r = recombineChromosomePair(a, b, random);
            // With either homolog empty, the result has no loci and keeps a's name, even when a is
            // the empty one.
            EXPECT_EQ(r.locusCount, 0);
            // Slot 1 must stay default, so empty's "junk" at 5 cM never reaches the result.
            EXPECT_EQ(r.loci[1], Locus{});
            EXPECT_EQ(r.name, a.name);
        }
    }
}

TEST(Gamete, TakesOneIntegerPerPairAndOneRealPerCopiedLocus) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    ScriptedRandom random;
    const int loci[] = {3, 3, 3, 2, 2};
    for (int n = 0; n < 5; ++n) {
        // One integer per chromosome picks the start half, alternating first, second. 0.99 is
        // above every founder fraction, so no walk switches.
        random.integer(2, n % 2);
        for (int l = 0; l < loci[n]; ++l) {
            random.real(0.99);
        }
    }
    const genetics::Genome g = genetics::makeGamete(founder, random);
    // Every scripted draw must be used: five integers and 13 reals, one per locus.
    random.expectFinished();
    EXPECT_TRUE(g.name.empty());
    ASSERT_EQ(g.chromosomeCount, 5);
    for (int n = 1; n <= 5; ++n) {
        // Chromosomes 1, 3 and 5 started on the first half and 2 and 4 on the second; each came
        // through whole.
        const auto& half = n % 2 == 1 ? founder.firstHalf : founder.secondHalf;
        EXPECT_EQ(g.chromosomes[n], half.chromosomes[n]) << "chromosome " << n;
    }
}

TEST(Gamete, OfAPlantWithTwoEqualHalvesIsThatHalf) {
    genetics::Plant p = genetics::buildFounderPlant();
    p.secondHalf = p.firstHalf;
    p.firstHalf.name = "X";
    genetics::SeededRandom random(7);
    for (int i = 0; i < 200; ++i) {
        genetics::Genome g = genetics::makeGamete(p, random);
        // A gamete has no name, so the first half's name is given to it before comparing.
        g.name = "X";
        ASSERT_EQ(g, p.firstHalf);
    }
}

TEST(Gamete, EveryLocusKeepsItsSlotAndPosition) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(11);
    for (int i = 0; i < 200; ++i) {
        const genetics::Genome g = genetics::makeGamete(founder, random);
        ASSERT_EQ(g.chromosomeCount, 5);
        for (int n = 1; n <= 5; ++n) {
            const Chromosome& c = g.chromosomes[n];
            ASSERT_EQ(c.locusCount, founder.firstHalf.chromosomes[n].locusCount);
            for (int l = 1; l <= c.locusCount; ++l) {
                // The founder's halves list the same positions, so whichever half gives a slot,
                // its position matches the first half's.
                ASSERT_EQ(c.loci[l].position, founder.firstHalf.chromosomes[n].loci[l].position);
            }
        }
    }
}

}  // namespace

namespace {

// The walk exactly as written, with its two mirrored branches, as an oracle for the engine's
// walk (which takes a shorter road where homologs list the same positions).
Chromosome referenceWalk(const Chromosome& a, const Chromosome& b, genetics::RandomSource& r) {
    Chromosome result;
    // The start homolog is drawn before the empty check, so an empty pair still costs one integer
    // and no real.
    int s = r.uniformInt(2);
    result.name = a.name;
    if (a.locusCount == 0 || b.locusCount == 0) {
        return result;
    }
    // ia and ib are the next slots of a and b; k is the next result slot.
    int ia = 1, ib = 1, k = 1;
    for (;;) {
        result.loci[k] = s == 0 ? a.loci[ia] : b.loci[ib];
        result.locusCount = k;
        ++k;
        double d;
        if (s == 0) {
            // Moves b's index past every locus at or before the copied one, stopping at b's last.
            // d is then the distance to b's next locus, or zero or negative when b has nothing
            // further on.
            while (b.loci[ib].position <= a.loci[ia].position && ib < b.locusCount)
                ++ib;
            d = b.loci[ib].position - a.loci[ia].position;
            ++ia;
        } else {
            while (a.loci[ia].position <= b.loci[ib].position && ia < a.locusCount)
                ++ia;
            d = a.loci[ia].position - b.loci[ib].position;
            ++ib;
        }
        // One real is drawn per copied locus, the last included; the walk switches when the draw
        // falls below the fraction for d.
        if (r.uniformReal() < recombinationFraction(d))
            s = 1 - s;
        // The walk stops once the homolog just copied from has no next slot, or after three loci,
        // even where switching could reach more.
        if (ia > a.locusCount || ib > b.locusCount || k > 3)
            return result;
    }
}

// Counts the draws it passes on.
class CountingRandom final : public genetics::RandomSource {
  public:
    // Wraps SeededRandom and counts every draw of either kind.
    explicit CountingRandom(std::uint64_t seed) : inner_(seed) {}
    int uniformInt(int n) override {
        ++draws;
        return inner_.uniformInt(n);
    }
    double uniformReal() override {
        ++draws;
        return inner_.uniformReal();
    }
    int draws = 0;

  private:
    genetics::SeededRandom inner_;
};

TEST(Walk, MatchesTheWalkAsWrittenOnRandomHomologs) {
    genetics::SeededRandom shape(5);
    for (int trial = 0; trial < 20000; ++trial) {
        Chromosome a, b;
        // uniformInt(4) sets each homolog's locus count. In half the trials b copies a's
        // positions, the case where the engine takes its shorter road.
        const int na = shape.uniformInt(4);
        const bool samePositions = shape.uniformInt(2) == 0;
        const int nb = samePositions ? na : shape.uniformInt(4);
        for (int l = 1; l <= na; ++l) {
            // Subtracting 10 lets positions fall below zero, and positions may repeat, so negative
            // and zero gaps are walked too.
            a.loci[l].position = shape.uniformInt(120) - 10;
            // The names carry homolog and slot, so a copy from the wrong slot shows up in the
            // comparison.
            a.loci[l].name = "a" + std::to_string(l);
        }
        for (int l = 1; l <= nb; ++l) {
            b.loci[l].position = samePositions ? a.loci[l].position : shape.uniformInt(120) - 10;
            b.loci[l].name = "b" + std::to_string(l);
        }
        a.locusCount = na;
        b.locusCount = nb;
        // Both sources get the trial's seed, so they hand out the same draws in the same order.
        const auto seed = static_cast<std::uint64_t>(trial);
        CountingRandom engineDraws(seed), referenceDraws(seed);
        const Chromosome got = recombineChromosomePair(a, b, engineDraws);
        const Chromosome want = referenceWalk(a, b, referenceDraws);
        ASSERT_EQ(got, want) << "trial " << trial;
        // Equal draw counts show the shorter road consumes exactly the draws the written walk
        // does, keeping every later draw in step.
        ASSERT_EQ(engineDraws.draws, referenceDraws.draws) << "trial " << trial;
    }
}

}  // namespace
