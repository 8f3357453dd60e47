// SPDX-License-Identifier: GPL-3.0-or-later
// The sound files that lie beside the program: all fifteen are there, parse, and are short
// 22,050 Hz mono 16-bit PCM.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "media/wav/wav_decoder.h"
#include "sound/sound_bank.h"
#include "support/wav_files.h"

namespace {

using shell::SoundBank;

std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value =
            (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

TEST(ShippedSounds, AreShortMonoSixteenBitPcmThatSdlParses) {
    const std::filesystem::path dir = BRIXEL_PROGRAM_DIR;
    std::set<std::string> distinct;
    for (const std::string_view name : SoundBank::kFileNames) {
        SCOPED_TRACE(std::string(name));
        const std::string file = sound_test::readFile(dir / name);
        ASSERT_GT(file.size(), 44u);
        EXPECT_LT(file.size(), 100u * 1024u);
        ASSERT_EQ(file.substr(0, 4), "RIFF");
        ASSERT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(file, 20, 2), 1u);      // PCM
        EXPECT_EQ(le(file, 22, 2), 1u);      // mono
        EXPECT_EQ(le(file, 24, 4), 22050u);  // samples per second
        EXPECT_EQ(le(file, 28, 4), 44100u);  // bytes per second
        EXPECT_EQ(le(file, 32, 2), 2u);      // bytes per frame
        EXPECT_EQ(le(file, 34, 2), 16u);     // bits per sample

        const std::string data = sound_test::dataChunk(file);
        EXPECT_GT(data.size(), 0u);
        EXPECT_LE(data.size(), 2u * 44100u) << "longer than 2 s";

        // SDL reads it, and the device gets exactly the stored samples.
        const auto decoded = shell::decodeWavImage(file, shell::kSoundFileFormat);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), data);

        // Loud enough to be heard.
        int peak = 0;
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            peak = std::max(peak,
                            std::abs(static_cast<int>(static_cast<std::int16_t>(le(data, i, 2)))));
        }
        EXPECT_GT(peak, 16000);
        EXPECT_TRUE(distinct.insert(data).second) << "the same samples as another sound";
    }
}

}  // namespace
