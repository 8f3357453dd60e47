// SPDX-License-Identifier: GPL-3.0-or-later
// The program's sound output: the SDL output in the module beside the program, loaded when the
// output is opened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "sound/module_sound_output.h"
#include "sound/sdl_audio_module.h"
#include "support/wav_files.h"

namespace {

using shell::ModuleSoundOutput;
using sound_test::markedPcm;
using sound_test::readFile;
using sound_test::ScopedEnv;
using sound_test::TempDir;
using sound_test::wavImage;

// BRIXEL_PROGRAM_DIR is a string literal, so the module's path beside the program is joined at
// compile time.
const QString kModule = QStringLiteral(BRIXEL_PROGRAM_DIR "/") + shell::kSdlAudioModule;

// The disk driver writes what it plays into the recording, so a missing file before open() shows
// that constructing the output opened no device. The inner scope ends the output before the final
// read.
TEST(ModuleSoundOutput, LoadsTheModuleWhenOpenedAndPlaysThroughIt) {
    const TempDir dir;
    const std::filesystem::path recording = dir.path() / "played.raw";
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", recording.string());
    const std::string pcm = markedPcm(22050 / 4, 21);
    {
        ModuleSoundOutput output(kModule);
        EXPECT_FALSE(output.isLoaded());
        EXPECT_FALSE(std::filesystem::exists(recording));  // no device before it is opened
        output.open();
        ASSERT_TRUE(output.isLoaded());
        output.play(wavImage(22050, 1, 16, pcm));
        // Polls every 20 ms for up to 30 s until the samples appear.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (readFile(recording).find(pcm) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_NE(readFile(recording).find(pcm), std::string::npos);
}

// A sound played without open() loads the module by itself.
TEST(ModuleSoundOutput, TheFirstSoundOpensIt) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ModuleSoundOutput output(kModule);
    output.play(wavImage(22050, 1, 16, markedPcm(100, 22)));
    EXPECT_TRUE(output.isLoaded());
}

// A module that cannot be loaded leaves the output silent. play does nothing, and a later open()
// does not try the load again.
TEST(ModuleSoundOutput, WithoutItsModuleItIsSilent) {
    ModuleSoundOutput output(QStringLiteral(BRIXEL_PROGRAM_DIR "/no_such_module"));
    output.open();
    EXPECT_FALSE(output.isLoaded());
    EXPECT_NO_THROW(output.play(wavImage(22050, 1, 16, markedPcm(100, 23))));
    output.open();  // no second try
    EXPECT_FALSE(output.isLoaded());
}

}  // namespace
