// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL output heard through SDL's "disk" driver, which writes everything the device plays
// to a file: silence while nothing is queued, the samples of a sound while it plays. The device
// is opened in the layout of the sounds, so their samples appear in the file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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
using sound_test::dataChunk;
using sound_test::markedPcm;
using sound_test::readFile;
using sound_test::ScopedEnv;
using sound_test::TempDir;
using sound_test::wavImage;

constexpr std::size_t kRate = 22050;

class DiskAudio : public ::testing::Test {
  protected:
    TempDir dir_;
    std::filesystem::path recording_ = dir_.path() / "played.raw";
    ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file_{"SDL_DISKAUDIOFILE", recording_.string()};

    // Waits until the recording holds pcm, for at most a generous bound.
    bool waitFor(const std::string& pcm) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(recording_).find(pcm) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Waits until the device has written at least bytes more than it had, for at most a
    // generous bound: time enough for a sound queued by mistake to show.
    bool waitForMoreOutput(std::size_t bytes) const {
        const std::size_t start = readFile(recording_).size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(recording_).size() >= start + bytes) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Checks that the finished recording holds pcm exactly once and silence everywhere else.
    void expectOnlyThisSound(const std::string& pcm) const {
        const std::string played = readFile(recording_);
        const std::size_t at = played.find(pcm);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(played.find(pcm, at + 1), std::string::npos);
        const auto silent = [](char c) { return c == 0; };
        EXPECT_TRUE(std::all_of(played.begin(), played.begin() + static_cast<long>(at), silent))
            << "something played before the sound";
        EXPECT_TRUE(
            std::all_of(played.begin() + static_cast<long>(at + pcm.size()), played.end(), silent))
            << "something played after the sound";
    }
};

TEST_F(DiskAudio, PlaysTheSamplesOfTheImage) {
    const std::string pcm = markedPcm(kRate / 4, 1);
    {
        SdlSoundOutput output;
        ASSERT_TRUE(output.hasDevice());
        output.play(wavImage(kRate, 1, 16, pcm));
        EXPECT_TRUE(waitFor(pcm));
    }
    expectOnlyThisSound(pcm);
}

// Opened later: no device (and no recording) until open(); then the sound is heard as from an
// output opened at once, and opening again changes nothing.
TEST_F(DiskAudio, OpenedLaterPlaysOnceOpened) {
    const std::string pcm = markedPcm(kRate / 4, 8);
    {
        SdlSoundOutput output(SdlSoundOutput::Opening::Later);
        EXPECT_FALSE(output.hasDevice());
        EXPECT_FALSE(std::filesystem::exists(recording_));
        output.open();
        ASSERT_TRUE(output.hasDevice());
        output.open();
        output.play(wavImage(kRate, 1, 16, pcm));
        EXPECT_TRUE(waitFor(pcm));
    }
    expectOnlyThisSound(pcm);
}

// A sound played before open() opens the device itself and is heard.
TEST_F(DiskAudio, OpenedLaterTheFirstSoundOpensTheDevice) {
    const std::string pcm = markedPcm(kRate / 4, 9);
    {
        SdlSoundOutput output(SdlSoundOutput::Opening::Later);
        output.play(wavImage(kRate, 1, 16, pcm));
        EXPECT_TRUE(output.hasDevice());
        EXPECT_TRUE(waitFor(pcm));
        output.open();  // too late to change anything
    }
    expectOnlyThisSound(pcm);
}

TEST_F(DiskAudio, ANewSoundCutsOffTheOneStillPlaying) {
    const std::string longSound = markedPcm(4 * kRate, 2);
    const std::string shortSound = markedPcm(kRate / 4, 3);
    {
        SdlSoundOutput output;
        output.play(wavImage(kRate, 1, 16, longSound));
        output.play(wavImage(kRate, 1, 16, shortSound));
        ASSERT_TRUE(waitFor(shortSound));
    }
    const std::string played = readFile(recording_);
    const std::size_t at = played.find(shortSound);
    // The first sound's last second was never played...
    EXPECT_EQ(played.find(longSound.substr(longSound.size() - 2 * kRate)), std::string::npos);
    // ... and nothing of it came after the second sound.
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<long>(at + shortSound.size()),
                            played.end(), [](char c) { return c == 0; }));
}

TEST_F(DiskAudio, UnplayableImagesPlayNothing) {
    const std::string pcm = markedPcm(kRate / 4, 4);
    const std::string good = wavImage(kRate, 1, 16, markedPcm(kRate / 2, 5));
    {
        SdlSoundOutput output;
        for (const std::string& image :
             {std::string(), std::string(500, '\x7F'), good.substr(0, good.size() - 100)}) {
            EXPECT_NO_THROW(output.play(image));
            ASSERT_TRUE(waitForMoreOutput(3 * 4096));
        }
        output.play(wavImage(kRate, 1, 16, pcm));
        ASSERT_TRUE(waitFor(pcm));
    }
    expectOnlyThisSound(pcm);
}

// The sound menu through the player: nothing is queued with "no sound"; "Soundcard" brings the
// next sound back.
TEST_F(DiskAudio, NoSoundQueuesNothingAndSoundcardPlaysTheNextSound) {
    const std::string muted = markedPcm(kRate / 4, 6);
    const std::string heard = markedPcm(kRate / 4, 7);
    SoundBank bank;
    bank.setImage("ding2.wav", wavImage(kRate, 1, 16, muted));
    bank.setImage("cow.wav", wavImage(kRate, 1, 16, heard));
    SoundSwitch sound;
    {
        SdlSoundOutput output;
        SoundPlayer player(bank, sound, output);
        sound.nosound1Click();
        player.playSound("ding2.wav");
        sound.Soundcard1Click();
        player.playSound("cow.wav");
        ASSERT_TRUE(waitFor(heard));
    }
    expectOnlyThisSound(heard);
}

// The start of a game is heard as the shipped ding, from the bank loaded at start-up.
TEST_F(DiskAudio, AnEventPlaysItsShippedSound) {
    SoundBank bank;
    bank.load(BRIXEL_PROGRAM_DIR);
    const std::string ding = dataChunk(bank.image("ding2.wav"));
    const SoundSwitch sound;
    {
        SdlSoundOutput output;
        SoundPlayer player(bank, sound, output);
        player.playSound("ding2.wav");
        ASSERT_TRUE(waitFor(ding));
    }
    const std::string played = readFile(recording_);
    EXPECT_NE(played.find(ding), std::string::npos);
    EXPECT_EQ(played.find(dataChunk(bank.image("cow.wav")).substr(0, 2000)), std::string::npos);
}

}  // namespace
