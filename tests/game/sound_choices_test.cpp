// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string_view>

#include "game/sound_choices.h"
#include "support/scripted_random.h"

namespace {

using testing_support::ScriptedRandom;

// Only one draw is scripted: a value below 0.3, up to the edge case 0.29999, ends the choice at
// the sheep.
TEST(GameOverSound, SheepBelowThreeTenthsWithOneDraw) {
    for (const double r : {0.0, 0.29999}) {
        ScriptedRandom random;
        random.real(r);
        EXPECT_EQ(game::gameOverSound(random), "sheep.wav") << r;
    }
}

// A first draw of 0.3 or more leads to a second draw, which picks cow.wav below one half and
// cow2.wav from one half up.
TEST(GameOverSound, OtherwiseASecondDrawPicksTheCow) {
    struct Case {
        double first;
        double second;
        std::string_view sound;
    };
    for (const Case c : {Case{0.3, 0.0, "cow.wav"}, Case{0.3, 0.49999, "cow.wav"},
                         Case{0.99, 0.5, "cow2.wav"}, Case{0.5, 0.99999, "cow2.wav"}}) {
        ScriptedRandom random;
        random.reals({c.first, c.second});
        EXPECT_EQ(game::gameOverSound(random), c.sound) << c.first << " " << c.second;
        // Fails unless both scripted draws were used, which confirms the second draw really
        // happens.
        random.expectFinished();
    }
}

// Splits at exactly 0.5: 0.49999 still gives charge.wav and 0.5 gives yeahyeah.wav. The
// transcript's record sound relies on this split.
TEST(RecordCheerSound, HalfOrMoreCheersYeahYeah) {
    struct Case {
        double r;
        std::string_view sound;
    };
    for (const Case c : {Case{0.0, "charge.wav"}, Case{0.49999, "charge.wav"},
                         Case{0.5, "yeahyeah.wav"}, Case{0.99999, "yeahyeah.wav"}}) {
        ScriptedRandom random;
        random.real(c.r);
        EXPECT_EQ(game::recordCheerSound(random), c.sound) << c.r;
    }
}

// Uses the same split at one half as the record cheer, with the sounds cooool.wav below it and
// mp_load.wav from it up.
TEST(HighScoreSound, BelowHalfIsCool) {
    struct Case {
        double r;
        std::string_view sound;
    };
    for (const Case c : {Case{0.0, "cooool.wav"}, Case{0.49999, "cooool.wav"},
                         Case{0.5, "mp_load.wav"}, Case{0.99999, "mp_load.wav"}}) {
        ScriptedRandom random;
        random.real(c.r);
        EXPECT_EQ(game::highScoreSound(random), c.sound) << c.r;
    }
}

}  // namespace
