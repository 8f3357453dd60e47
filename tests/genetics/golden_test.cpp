// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed seed breeds one exact starting population: any change to the draws, their order or
// the rules shows here.
#include <gtest/gtest.h>

#include <sstream>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/phenotype.h"
#include "genetics/seeded_random.h"
#include "support/colour_letter.h"

namespace {

using testing_support::colourLetter;

// Lists each start plant as name, length and colour letter, plus "*" and the defect count when it
// has defects, separated by single spaces.
std::string describeStart(std::uint64_t seed, int level) {
    genetics::SeededRandom random(seed);
    genetics::PopulationTable table;
    genetics::makeStartPopulation(table, genetics::buildFounderPlant(), random);
    // Evaluation draws from the same source after breeding, so both calls with one seed describe
    // the same plants.
    const auto e = genetics::evaluatePopulation(table, 0, level, random);
    std::ostringstream out;
    for (int s = 1; s <= 20; ++s) {
        out << table.at(0, s).name() << ":" << e.results[s].length
            << colourLetter(e.results[s].colour);
        if (e.results[s].defects > 0) {
            out << "*" << e.results[s].defects;
        }
        out << (s < 20 ? " " : "");
    }
    return out.str();
}

TEST(Golden, StartingPopulationOfSeed20261212) {
    EXPECT_EQ(describeStart(20261212, 1),
              "A:164r B:135r C:156r D:156r E:159g F:133r G:125r H:177r I:173r J:157r "
              "K:188r L:196r M:174g N:160g O:106r P:116r Q:167r R:123r S:159g T:171g");
    // These are the same plants at level 3: the names match the level-1 line. Plants marked with a
    // defect are 10 shorter (A goes from 164 to 154, L from 196 to 186), while the others keep
    // their length.
    EXPECT_EQ(describeStart(20261212, 3),
              "A:154r*1 B:125r*1 C:146r*1 D:156r E:159g F:133r G:125o H:167r*1 I:173r "
              "J:147r*1 K:188r L:186r*1 M:174g N:160g O:96o*1 P:106r*1 Q:167r R:123r S:159g "
              "T:171g");
}

}  // namespace
