// SPDX-License-Identifier: GPL-3.0-or-later
// S, R and R/S of a small constructed game, against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "game/generation_statistics.h"

namespace {

using genetics::FlowerColour;

// A generation whose slots 1..20 have the given lengths, all red.
game::GenerationRecord generation(int number, const std::vector<int>& lengths) {
    game::GenerationRecord r;
    r.generation = number;
    for (int slot = 1; slot <= 20; ++slot) {
        r.results[slot].length = lengths[static_cast<std::size_t>(slot - 1)];
        r.results[slot].colour = FlowerColour::Red;
    }
    return r;
}

std::vector<int> tenAndTen(int first, int second) {
    std::vector<int> v(10, first);
    v.insert(v.end(), 10, second);
    return v;
}

void select(game::GenerationRecord& r, std::initializer_list<int> slots) {
    for (const int s : slots) {
        r.selected[s] = true;
    }
    r.bredNext = true;
}

TEST(GenerationStatistics, SelectionDifferentialResponseAndRealisedHeritabilityByHand) {
    // Generation 0: ten plants of 100 and ten of 140: mean 120, deviation 20. The two plants of
    // 140 in slots 11 and 12 are kept: S = 140 - 120 = 20.
    game::GenerationRecord g0 = generation(0, tenAndTen(100, 140));
    select(g0, {11, 12});
    // Generation 1: slots 1..19 at 130 and one at 149: mean (19 * 130 + 149) / 20 = 130.95.
    // R = 130.95 - 120 = 10.95; R/S = 10.95 / 20 = 0.5475. The plant of 149 is kept:
    // S = 149 - 130.95 = 18.05.
    std::vector<int> lengths1(20, 130);
    lengths1[19] = 149;
    game::GenerationRecord g1 = generation(1, lengths1);
    select(g1, {20});
    // Generation 2: all 126: R = 126 - 130.95 = -4.95, R/S = -4.95 / 18.05. Slots 1 and 2 are
    // kept: S = 0, so R/S has no value.
    game::GenerationRecord g2 = generation(2, std::vector<int>(20, 126));
    select(g2, {1, 2});
    // Generation 3: 120 and 140 again: R = 130 - 126 = 4; no selection yet.
    const game::GenerationRecord g3 = generation(3, tenAndTen(120, 140));

    const auto s = game::generationStatistics({g0, g1, g2, g3});
    ASSERT_EQ(s.size(), 4u);
    EXPECT_DOUBLE_EQ(s[0].meanLength, 120.0);
    EXPECT_DOUBLE_EQ(s[0].lengthDeviation, 20.0);
    ASSERT_TRUE(s[0].step);
    EXPECT_EQ(s[0].step->selectedCount, 2);
    EXPECT_DOUBLE_EQ(s[0].step->selectedMean, 140.0);
    EXPECT_DOUBLE_EQ(s[0].step->selectionDifferential, 20.0);
    EXPECT_NEAR(s[0].step->response, 10.95, 1e-9);
    ASSERT_TRUE(s[0].step->realisedHeritability);
    EXPECT_NEAR(*s[0].step->realisedHeritability, 0.5475, 1e-9);

    EXPECT_DOUBLE_EQ(s[1].meanLength, 130.95);
    // Deviation: 19 plants 0.95 below the mean, one 18.05 above: sqrt((19 * 0.9025 +
    // 325.8025) / 20) = sqrt(17.1475) .
    EXPECT_NEAR(s[1].lengthDeviation, 4.1409540, 1e-6);
    ASSERT_TRUE(s[1].step);
    EXPECT_NEAR(s[1].step->selectionDifferential, 18.05, 1e-9);
    EXPECT_NEAR(s[1].step->response, -4.95, 1e-9);
    EXPECT_NEAR(*s[1].step->realisedHeritability, -4.95 / 18.05, 1e-9);

    ASSERT_TRUE(s[2].step);
    EXPECT_DOUBLE_EQ(s[2].step->selectionDifferential, 0.0);
    EXPECT_DOUBLE_EQ(s[2].step->response, 4.0);
    EXPECT_FALSE(s[2].step->realisedHeritability) << "R/S of a zero S is no number";

    EXPECT_FALSE(s[3].step) << "no generation bred from it yet";
}

TEST(GenerationStatistics, CountsColoursAndDefectCarriers) {
    game::GenerationRecord g = generation(0, std::vector<int>(20, 100));
    const FlowerColour colours[] = {FlowerColour::Green, FlowerColour::Yellow,
                                    FlowerColour::Orange};
    // Slots 1-3 green, 4-8 yellow, 9 orange, the rest red; defects in slots 2 (one) and 5 (two).
    for (int slot = 1; slot <= 9; ++slot) {
        g.results[slot].colour = slot <= 3 ? colours[0] : slot <= 8 ? colours[1] : colours[2];
    }
    g.results[2].defects = 1;
    g.results[5].defects = 2;
    const auto s = game::generationStatistics({g});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].colourCounts, (std::array<int, 4>{3, 11, 5, 1}));  // green red yellow orange
    EXPECT_EQ(s[0].defectCarriers, 2);
    EXPECT_DOUBLE_EQ(s[0].lengthDeviation, 0.0);
}

TEST(GenerationStatistics, ASelectionWhoseOffspringIsNotRecordedGivesNoStep) {
    game::GenerationRecord g0 = generation(0, tenAndTen(100, 140));
    select(g0, {11});
    const auto s = game::generationStatistics({g0});
    EXPECT_FALSE(s[0].step);
    EXPECT_TRUE(game::generationStatistics({}).empty());
}

}  // namespace
