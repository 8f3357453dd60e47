// SPDX-License-Identifier: GPL-3.0-or-later
// The AVI reader on the clips that tools/make_avi_clips.py writes, the pictures given here by
// the same formulas the script draws them with.
#include "media/avi/avi_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using Pixels = std::vector<std::uint32_t>;

std::string clipPath(const std::string& name) {
    return std::string(BRIXEL_AVI_CLIPS) + "/" + name;
}

// An unopenable file yields an empty vector, which the full-length read in the truncation test
// then refuses.
std::vector<std::uint8_t> clipBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Packs 0xAARRGGBB with alpha always 0xFF and each channel cut to its low 8 bits: rgb(255, 0, 0)
// is 0xFFFF0000.
std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | std::uint32_t(r & 255) << 16 | std::uint32_t(g & 255) << 8 |
           std::uint32_t(b & 255);
}

// Palette entry i by the script's formula, so no palette table is needed: i = 2 gives rgb(30, 225,
// 106).
std::uint32_t paletteColour(int i) {
    return rgb(i * 15 % 256, (255 - i * 15) % 256, i * 53 % 256);
}

// Row by row from the top, so (x, y) lands at y * width + x; bottom-up and top-down files must
// both decode to this order.
Pixels picture(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    Pixels out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(colour(x, y));
        }
    }
    return out;
}

// Widens a 5-bit channel to 8 bits by shifting left 3 and repeating its top two bits: 31 gives 248
// | 7 = 255, 16 gives 128 | 4 = 132.
std::uint32_t five(int r, int g, int b) {
    const auto up = [](int c) { return c << 3 | c >> 2; };
    return rgb(up(r), up(g), up(b));
}

// The RLE8 clip's frames as index grids.
using Grid = std::vector<std::vector<int>>;
Grid rleFrames(int frame) {
    // Indexed g[y][x] from the top row, so (3, 4) below is column 3 of row 4; the changes
    // accumulate, and frame 2 equals frame 1.
    Grid g = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 3, 3, 3, 4, 4, 4, 4},
        {1, 2, 3, 4, 5, 9, 9, 9, 9, 9}, {5, 5, 6, 7, 8, 6, 6, 6, 6, 6},
        {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    };
    if (frame >= 1) {  // a run at (3, 4) after a delta, a literal at (6, 1) after end of line
        g[4][3] = g[4][4] = 12;
        g[1][6] = 13;
        g[1][7] = 14;
        g[1][8] = 15;
    }
    if (frame >= 3) {  // a run clipped at the right edge
        g[0][8] = g[0][9] = 11;
    }
    return g;
}

struct ClipCase {
    std::string file;
    int width;
    int height;
    std::int64_t microseconds;
    std::vector<Pixels> frames;
};

std::vector<ClipCase> clipCases() {
    std::vector<ClipCase> cases;
    // Both files share the same expected frames: only the row order stored in the file differs.
    for (const char* file : {"dib8.avi", "dib8_topdown.avi"}) {
        ClipCase c{file, 5, 3, 200000, {}};
        for (int f = 0; f < 2; ++f) {
            // Each frame shifts the index by 5, kept within 16 entries: frame 1 at (4, 2) gives (4
            // + 6 + 5) % 16 = 15.
            c.frames.push_back(picture(
                5, 3, [f](int x, int y) { return paletteColour((x + 3 * y + 5 * f) % 16); }));
        }
        cases.push_back(c);
    }
    // 40000 microseconds is 25 frames a second; pixel (2, 1) of frame 1 is rgb(81, 60, 190).
    ClipCase c24{"dib24.avi", 3, 2, 40000, {}};
    for (int f = 0; f < 2; ++f) {
        c24.frames.push_back(
            picture(3, 2, [f](int x, int y) { return rgb(40 * x + f, 60 * y, 200 - 10 * f); }));
    }
    cases.push_back(c24);
    // Pixel (2, 1) is five(14, 14, 3), which widens to rgb(115, 115, 24).
    cases.push_back({"dib16.avi", 3, 2, 100000, {picture(3, 2, [](int x, int y) {
                         return five((x * 7) % 32, (y * 11 + 3) % 32, (x + y) % 32);
                     })}});
    cases.push_back({"dib32_topdown.avi", 2, 2, 100000, {picture(2, 2, [](int x, int y) {
                         return rgb(x * 100, y * 100 + 7, 255);
                     })}});
    ClipCase rle{"rle8_delta.avi", 10, 6, 125000, {}};
    for (int f = 0; f < 4; ++f) {
        const Grid g = rleFrames(f);
        // g lives only in this loop body; picture calls the lambda at once, before the next
        // iteration replaces g.
        rle.frames.push_back(picture(10, 6, [&g](int x, int y) { return paletteColour(g[y][x]); }));
    }
    cases.push_back(rle);
    return cases;
}

TEST(AviReader, DecodesEveryFrameOfTheClipsItAccepts) {
    for (const ClipCase& c : clipCases()) {
        const auto clip = avi::readClipFile(clipPath(c.file));
        // An ASSERT leaves the whole test, so one clip failing to load hides the checks of the
        // clips after it.
        ASSERT_TRUE(clip.has_value()) << c.file;
        EXPECT_EQ(clip->width, c.width) << c.file;
        EXPECT_EQ(clip->height, c.height) << c.file;
        EXPECT_EQ(clip->microsecondsPerFrame, c.microseconds) << c.file;
        ASSERT_EQ(clip->frames.size(), c.frames.size()) << c.file;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            EXPECT_EQ(clip->frames[f], c.frames[f]) << c.file << " frame " << f;
        }
    }
}

TEST(AviReader, RefusesWhatTheAnimationCannotPlay) {
    for (const char* file : {"truncated.avi", "wrong_fourcc.avi", "audio_only.avi",
                             "two_streams.avi", "no_such_clip.avi"}) {
        EXPECT_FALSE(avi::readClipFile(clipPath(file)).has_value()) << file;
    }
}

TEST(AviReader, RefusesEveryTruncationOfAGoodClip) {
    for (const ClipCase& c : clipCases()) {
        const auto bytes = clipBytes(clipPath(c.file));
        // The uncut bytes must load, so each refusal below comes from the cut alone.
        ASSERT_TRUE(avi::readClip(bytes).has_value());
        // n runs from the empty span up to one byte short of the file.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            ASSERT_FALSE(avi::readClip(std::span(bytes.data(), n)).has_value())
                << c.file << " cut to " << n;
        }
    }
}

// Finds the bitmap header of a clip's single stream.
std::size_t bitmapHeader(const std::vector<std::uint8_t>& bytes) {
    const char id[] = "strf";
    const auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
    // Adds 8 to step over the first strf chunk's four-byte id and four-byte size, landing on the
    // bitmap header.
    return static_cast<std::size_t>(at - bytes.begin()) + 8;
}

// Little-endian, and at + 4 must not exceed the size: 100000 is written as A0 86 01 00.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(AviReader, RefusesFormatsBesideTheOnesItKnows) {
    struct Change {
        const char* file;
        const char* what;
        std::function<void(std::vector<std::uint8_t>&, std::size_t header)> apply;
    };
    // Header offsets used: width 4, height 8, bits per pixel 14, compression 16, colours used 32;
    // byte 11 ends the RIFF form type, and a height of -6 means rows stored top-down.
    const Change changes[] = {
        {"dib8.avi", "form AVIX", [](auto& b, std::size_t) { b[11] = 'X'; }},
        {"dib8.avi", "4 bits per pixel", [](auto& b, std::size_t h) { b[h + 14] = 4; }},
        {"dib24.avi", "bit fields", [](auto& b, std::size_t h) { put32(b, h + 16, 3); }},
        {"dib24.avi", "no width", [](auto& b, std::size_t h) { put32(b, h + 4, 0); }},
        {"dib24.avi", "huge", [](auto& b, std::size_t h) { put32(b, h + 4, 100000); }},
        {"rle8_delta.avi", "RLE8 top-down",
         [](auto& b, std::size_t h) { put32(b, h + 8, std::uint32_t(-6)); }},
        {"dib8.avi", "more colours than the palette holds",
         [](auto& b, std::size_t h) { put32(b, h + 32, 17); }},
        {"dib8.avi", "not a video stream",
         [](auto& b, std::size_t) {
             const char id[] = "vids";
             std::memcpy(&*std::search(b.begin(), b.end(), id, id + 4), "txts", 4);
         }},
    };
    for (const Change& change : changes) {
        auto bytes = clipBytes(clipPath(change.file));
        change.apply(bytes, bitmapHeader(bytes));
        EXPECT_FALSE(avi::readClip(bytes).has_value()) << change.file << ": " << change.what;
    }
}

// A main header without a frame period leaves it to the stream header: scale / rate seconds.
TEST(AviReader, TakesTheFramePeriodFromTheStreamWhenTheMainHeaderHasNone) {
    auto bytes = clipBytes(clipPath("dib8.avi"));
    const auto chunkData = [&bytes](const char* id) {
        const auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
        return static_cast<std::size_t>(at - bytes.begin()) + 8;
    };
    // A zero main-header period sends the reader to the stream header, whose scale is 20 bytes
    // into its data and rate 24.
    put32(bytes, chunkData("avih"), 0);        // microseconds per frame
    put32(bytes, chunkData("strh") + 20, 1);   // scale
    put32(bytes, chunkData("strh") + 24, 15);  // rate: 15 frames a second
    const auto clip = avi::readClip(bytes);
    ASSERT_TRUE(clip.has_value());
    // 1 / 15 s is 66666.67 microseconds, so the period is truncated, not rounded.
    EXPECT_EQ(clip->microsecondsPerFrame, 66666);
}

TEST(AviReader, ReadsTheGamesHelix) {
    const auto clip = avi::readClipFile(BRIXEL_DNA_CLIP);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->width, 28);
    EXPECT_EQ(clip->height, 124);
    ASSERT_EQ(clip->frames.size(), 12u);
    const std::uint32_t panelGrey = rgb(107, 107, 107);
    for (std::size_t f = 0; f < 12; ++f) {
        const Pixels& frame = clip->frames[f];
        // Of 28 * 124 = 3472 pixels, more than 1157 and fewer than 3124 must be panel grey.
        const auto grey = std::count(frame.begin(), frame.end(), panelGrey);
        EXPECT_GT(grey, static_cast<long>(frame.size() / 3)) << f;  // the helix on the panel
        EXPECT_LT(grey, static_cast<long>(frame.size() * 9 / 10)) << f;
        // The index wraps, so frame 11 is compared with frame 0.
        EXPECT_NE(frame, clip->frames[(f + 1) % 12]) << f;  // it turns
    }
}

}  // namespace
