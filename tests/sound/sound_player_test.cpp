// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/sound_player.h"
#include "sound/sound_switch.h"
#include "support/recording_sound_output.h"

namespace {

using shell::SoundBank;
using shell::SoundPlayer;
using shell::SoundSwitch;
using testing_support::namedSoundBank;
using testing_support::RecordingSoundOutput;
using Played = std::vector<std::string>;

// The steps click each item twice in a row, so a click on the item already chosen must leave the
// state and both marks as they were. State 1 always goes with the soundcard mark and 0 with the
// nosound mark.
TEST(SoundSwitch, MenuItemsSetTheStateAndTheirCheckMarks) {
    SoundSwitch sound;
    // Every run starts with sound on.
    EXPECT_EQ(sound.soundState(), 1);
    EXPECT_TRUE(sound.soundcardChecked());
    EXPECT_FALSE(sound.nosoundChecked());

    // Each step pairs a pointer to a click member with the state and marks expected after it. All
    // steps act on the one switch, so each starts from where the step before left it.
    struct Step {
        void (SoundSwitch::*click)();
        int state;
        bool soundcard;
        bool nosound;
    };
    for (const Step step : {Step{&SoundSwitch::nosound1Click, 0, false, true},
                            Step{&SoundSwitch::nosound1Click, 0, false, true},
                            Step{&SoundSwitch::Soundcard1Click, 1, true, false},
                            Step{&SoundSwitch::Soundcard1Click, 1, true, false},
                            Step{&SoundSwitch::nosound1Click, 0, false, true}}) {
        (sound.*step.click)();
        EXPECT_EQ(sound.soundState(), step.state);
        EXPECT_EQ(sound.soundcardChecked(), step.soundcard);
        EXPECT_EQ(sound.nosoundChecked(), step.nosound);
    }
}

// The expected list is the names themselves, so the bank from namedSoundBank holds each name as
// its image. A name played twice is sent twice, and in call order.
TEST(SoundPlayer, PlaysTheImageOfTheNamedSound) {
    const SoundBank bank = namedSoundBank();
    const SoundSwitch sound;
    RecordingSoundOutput output;
    SoundPlayer player(bank, sound, output);
    player.playSound("ding2.wav");
    player.playSound("o-oh.wav");
    player.playSound("ding2.wav");
    EXPECT_EQ(output.played(), (Played{"ding2.wav", "o-oh.wav", "ding2.wav"}));
}

// With sound off, no name from kFileNames reaches the output. Soundcard1Click alone brings sound
// back for the next call.
TEST(SoundPlayer, NoSoundSilencesEveryEventUntilSoundcard) {
    const SoundBank bank = namedSoundBank();
    SoundSwitch sound;
    RecordingSoundOutput output;
    SoundPlayer player(bank, sound, output);

    sound.nosound1Click();
    for (const std::string_view name : SoundBank::kFileNames) {
        player.playSound(name);
    }
    EXPECT_EQ(output.played(), Played{});

    sound.Soundcard1Click();
    player.playSound("cow.wav");
    EXPECT_EQ(output.played(), Played{"cow.wav"});
}

// The image is changed after the player is built and the new one is what gets played. So the
// player looks up the bank on each call, not once at construction.
TEST(SoundPlayer, PlaysWhatTheBankHoldsNow) {
    SoundBank bank = namedSoundBank();
    const SoundSwitch sound;
    RecordingSoundOutput output;
    SoundPlayer player(bank, sound, output);
    bank.setImage("hmm.wav", "reloaded hmm");
    player.playSound("hmm.wav");
    EXPECT_EQ(output.played(), Played{"reloaded hmm"});
}

// The unknown name throws out_of_range whether sound is on or off, so the name is checked before
// the switch. Neither call sends anything to the output.
TEST(SoundPlayer, AMisspelledNameFailsEvenWithSoundOff) {
    const SoundBank bank = namedSoundBank();
    SoundSwitch sound;
    RecordingSoundOutput output;
    SoundPlayer player(bank, sound, output);
    EXPECT_THROW(player.playSound("ding.wav"), std::out_of_range);
    sound.nosound1Click();
    EXPECT_THROW(player.playSound("ding.wav"), std::out_of_range);
    EXPECT_EQ(output.played(), Played{});
}

}  // namespace
