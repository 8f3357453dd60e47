// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and every sound without a usable sound device, and with SDL's silent "dummy" device
// that the other tests of the program run with.
#include <gtest/gtest.h>

#include <string>

#include "sound/sdl_sound_output.h"
#include "sound/sound_bank.h"
#include "sound/sound_player.h"
#include "sound/sound_switch.h"
#include "support/wav_files.h"

namespace {

using shell::SdlSoundOutput;
using shell::SoundBank;
using shell::SoundPlayer;
using shell::SoundSwitch;
using sound_test::ScopedEnv;

void startAndPlayEverything(bool expectDevice,
                            SdlSoundOutput::Opening opening = SdlSoundOutput::Opening::Now) {
    SoundBank bank;
    bank.load(BRIXEL_PROGRAM_DIR);
    SdlSoundOutput output(opening);
    if (opening == SdlSoundOutput::Opening::Later) {
        EXPECT_FALSE(output.hasDevice());
        output.open();
    }
    EXPECT_EQ(output.hasDevice(), expectDevice);
    const SoundSwitch sound;
    SoundPlayer player(bank, sound, output);
    for (const std::string_view name : SoundBank::kFileNames) {
        EXPECT_NO_THROW(player.playSound(name)) << name;
    }
    EXPECT_NO_THROW(output.play("not a sound"));
}

TEST(NoSoundDevice, StartUpCompletesAndEverySoundIsSilent) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    startAndPlayEverything(false);
    // A second start (a language change builds nothing new, but a second run of the program
    // does) is just as quiet.
    startAndPlayEverything(false);
    // So is an output opened once the window is up.
    startAndPlayEverything(false, SdlSoundOutput::Opening::Later);
}

TEST(NoSoundDevice, ADriverThatCannotOpenADeviceIsSilentToo) {
    // The "disk" driver cannot open a file in a folder that does not exist.
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", "/nonexistent-folder/played.raw");
    startAndPlayEverything(false);
}

TEST(DummySoundDevice, PlaysEverySoundWithoutFault) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    startAndPlayEverything(true);
    startAndPlayEverything(true, SdlSoundOutput::Opening::Later);
}

}  // namespace
