// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV decoder: the game's own layout, conversions, chunks it must step over and images it
// must turn down without asking for the memory their headers claim.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "media/wav/wav_decoder.h"
#include "support/wav_files.h"

namespace {

using shell::decodeWavImage;
using shell::kSoundFileFormat;
using sound_test::markedPcm;
using sound_test::pcm16;
using sound_test::putLe;
using sound_test::wavImage;

std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return out;
}

TEST(DecodeWavImage, TheGamesOwnLayoutComesOutUnchanged) {
    const std::string pcm = markedPcm(5000, 7);
    const auto out = decodeWavImage(wavImage(22050, 1, 16, pcm), kSoundFileFormat);
    EXPECT_EQ(std::string(out.begin(), out.end()), pcm);
}

// Other layouts are converted to the device layout: the length follows the rate, a steady level
// stays the same level.
TEST(DecodeWavImage, ConvertsOtherLayouts) {
    struct Case {
        int rate;
        int channels;
        int bits;
        std::string frame;  // one frame at half of full scale
    };
    const Case cases[] = {
        {22050, 1, 8, std::string(1, '\xC0')}, {11025, 1, 8, std::string(1, '\xC0')},
        {44100, 2, 16, pcm16({16384, 16384})}, {22050, 2, 16, pcm16({16384, 16384})},
        {8000, 1, 16, pcm16({16384})},
    };
    for (const Case& c : cases) {
        const int frames = c.rate / 2;  // half a second
        std::string pcm;
        for (int i = 0; i < frames; ++i) {
            pcm += c.frame;
        }
        const auto samples =
            samplesOf(decodeWavImage(wavImage(c.rate, c.channels, c.bits, pcm), kSoundFileFormat));
        const double expected = 22050 / 2;
        EXPECT_NEAR(static_cast<double>(samples.size()), expected, expected * 0.02) << c.rate;
        ASSERT_GT(samples.size(), 200u);
        // Away from the edges, where a resampler's filter rings.
        for (std::size_t i = 100; i + 100 < samples.size(); ++i) {
            ASSERT_NEAR(samples[i], 16384, 330) << c.rate << " " << c.channels << " " << i;
        }
    }
}

// What the sound output cannot play gives nothing, without an exception.
TEST(DecodeWavImage, AnUnplayableImageGivesNothing) {
    const std::string pcm = markedPcm(2000, 3);
    const std::string good = wavImage(22050, 1, 16, pcm);
    std::string garbage(3000, '\0');
    std::mt19937 bits(42);
    for (char& c : garbage) {
        c = static_cast<char>(bits() & 0xFF);
    }
    std::string notWave = good;
    notWave.replace(8, 4, "AVI ");
    struct Case {
        const char* what;
        std::string image;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"only the RIFF tag", "RIFF"},
        {"header cut off", good.substr(0, 30)},
        {"data chunk shorter than its header says", good.substr(0, good.size() - 1000)},
        {"a chunk claiming gigabytes", wavImage(22050, 1, 16, pcm, 1, 0xFFFFFFF0L)},
        {"data chunk empty", wavImage(22050, 1, 16, "")},
        {"not WAVE", notWave},
        {"unknown encoding", wavImage(22050, 1, 16, pcm, 0x55)},
        {"no channels", wavImage(22050, 0, 16, pcm)},
        {"1 Hz", wavImage(1, 1, 16, pcm)},
        {"a million Hz", wavImage(1000000, 1, 16, pcm)},
        {"3-bit samples", wavImage(22050, 1, 3, pcm)},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out{1};
        EXPECT_NO_THROW(out = decodeWavImage(c.image, kSoundFileFormat)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// Chunks before "data" are stepped over, each with the pad byte that follows an odd length.
TEST(DecodeWavImage, ChunksBeforeTheDataAreSkippedWithTheirPadByte) {
    const std::string pcm = markedPcm(2000, 5);
    const std::string plain = wavImage(22050, 1, 16, pcm);
    const auto expected = decodeWavImage(plain, kSoundFileFormat);
    ASSERT_EQ(std::string(expected.begin(), expected.end()), pcm);
    for (const std::string info : {"INFOI", "INFOIS", "INFOISF"}) {
        std::string chunk = "LIST";
        putLe(chunk, static_cast<std::uint32_t>(info.size()), 4);
        chunk += info;
        if (info.size() % 2 != 0) {
            chunk += '\0';
        }
        std::string image = plain;
        image.insert(36, chunk);  // after the "fmt " chunk
        std::string riffLength;
        putLe(riffLength, static_cast<std::uint32_t>(image.size() - 8), 4);
        image.replace(4, 4, riffLength);
        EXPECT_EQ(decodeWavImage(image, kSoundFileFormat), expected) << info.size() << " bytes";
    }
}

// SDL's allocations while the object lives: the largest one asked for, and any above a bound
// refused, so that a test can see a huge request without making it.
class SdlAllocationWatch {
  public:
    SdlAllocationWatch() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        saved_ = {malloc_, calloc_, realloc_};
        largest_ = 0;
        SDL_SetMemoryFunctions(&watchMalloc, &watchCalloc, &watchRealloc, free_);
    }
    ~SdlAllocationWatch() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    SdlAllocationWatch(const SdlAllocationWatch&) = delete;
    SdlAllocationWatch& operator=(const SdlAllocationWatch&) = delete;

    static std::size_t largest() { return largest_; }

  private:
    static constexpr std::size_t kRefusedAbove = 64 * 1024 * 1024;
    struct Originals {
        SDL_malloc_func malloc;
        SDL_calloc_func calloc;
        SDL_realloc_func realloc;
    };

    static bool allowed(std::size_t size) {
        largest_ = std::max(largest_, size);
        return size <= kRefusedAbove;
    }
    static void* watchMalloc(std::size_t size) {
        return allowed(size) ? saved_.malloc(size) : nullptr;
    }
    static void* watchCalloc(std::size_t count, std::size_t size) {
        const std::size_t total = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
        return allowed(total) ? saved_.calloc(count, size) : nullptr;
    }
    static void* watchRealloc(void* old, std::size_t size) {
        return allowed(size) ? saved_.realloc(old, size) : nullptr;
    }

    SDL_malloc_func malloc_ = nullptr;
    SDL_calloc_func calloc_ = nullptr;
    SDL_realloc_func realloc_ = nullptr;
    SDL_free_func free_ = nullptr;
    static inline Originals saved_{};
    static inline std::size_t largest_ = 0;
};

// A few bytes whose data chunk claims 4 GB are turned down before anything is allocated for
// them (SDL's loader would ask for the 4 GB first and find the bytes missing after).
TEST(DecodeWavImage, AChunkClaimingGigabytesIsNotAllocated) {
    std::string image = wavImage(22050, 1, 16, markedPcm(8, 1), 1, 0xFFFFFFF0L);
    ASSERT_EQ(image.size(), 60u);
    std::string riffLength;  // the file's true length, as a writer would give it
    putLe(riffLength, static_cast<std::uint32_t>(image.size() - 8), 4);
    image.replace(4, 4, riffLength);
    SdlAllocationWatch watch;
    EXPECT_TRUE(decodeWavImage(image, kSoundFileFormat).empty());
    EXPECT_LT(SdlAllocationWatch::largest(), 1024u * 1024u) << "bytes asked of SDL's allocator";
}

// An IMA ADPCM image, mono at rate, of blocks of 256 bytes (505 frames each), all silent.
std::string imaAdpcmImage(int rate, int blocks) {
    std::string format;
    sound_test::putLe(format, 0x11, 2);  // IMA ADPCM
    sound_test::putLe(format, 1, 2);
    sound_test::putLe(format, static_cast<std::uint32_t>(rate), 4);
    sound_test::putLe(format, static_cast<std::uint32_t>(rate * 256 / 505), 4);
    sound_test::putLe(format, 256, 2);  // bytes per block
    sound_test::putLe(format, 4, 2);    // bits per sample
    sound_test::putLe(format, 2, 2);    // size of the extension
    sound_test::putLe(format, 505, 2);  // frames per block
    std::string data;
    for (int b = 0; b < blocks; ++b) {
        data += std::string(4, '\0') + std::string(252, '\x00');  // predictor 0, step 0
    }
    std::string out = "RIFF";
    sound_test::putLe(out, static_cast<std::uint32_t>(4 + 8 + format.size() + 8 + data.size()), 4);
    out += "WAVEfmt ";
    sound_test::putLe(out, static_cast<std::uint32_t>(format.size()), 4);
    out += format + "data";
    sound_test::putLe(out, static_cast<std::uint32_t>(data.size()), 4);
    return out + data;
}

// A sound may last a minute: one a little longer is not decoded at all, whatever its encoding,
// so that a small file at a low rate cannot become hundreds of megabytes.
TEST(DecodeWavImage, ASoundLongerThanAMinuteGivesNothing) {
    const int second = 4000;
    struct Case {
        const char* what;
        std::string image;
        bool tooLong;
    };
    const Case cases[] = {
        {"mu-law, a minute", wavImage(second, 1, 8, std::string(60 * second, '\x55'), 7), false},
        {"mu-law, a minute and a frame",
         wavImage(second, 1, 8, std::string(60 * second + 1, '\x55'), 7), true},
        {"16-bit, a minute and a frame",
         wavImage(second, 1, 16, std::string(2 * (60 * second + 1), '\x01'), 1), true},
        {"IMA ADPCM, 475 blocks (60.0 s)", imaAdpcmImage(second, 475), false},
        {"IMA ADPCM, 476 blocks (60.1 s)", imaAdpcmImage(second, 476), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::wavImageTooLong(c.image), c.tooLong) << c.what;
        const auto out = decodeWavImage(c.image, kSoundFileFormat);
        if (c.tooLong) {
            EXPECT_TRUE(out.empty()) << c.what;
        } else {
            EXPECT_GT(out.size(), 59u * 22050 * 2) << c.what;
            EXPECT_LE(out.size(), 60u * 22050 * 2 + 64) << c.what;
        }
    }
}

}  // namespace
