// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace avi {

// A silent video clip decoded into whole frames.
struct Clip {
    int width = 0;
    int height = 0;
    std::int64_t microsecondsPerFrame = 0;
    // Each frame: width x height pixels 0xFFRRGGBB, the top row first.
    std::vector<std::vector<std::uint32_t>> frames;
};

// The bounds of what is decoded.
inline constexpr int kMaxSide = 2048;
inline constexpr std::int64_t kMaxTotalPixels = std::int64_t{8} << 20;  // over all frames
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{32} << 20;

// Reads a RIFF AVI clip of exactly one video stream: uncompressed DIB frames of 8 (with its
// palette), 16 (5-5-5), 24 or 32 bits per pixel, bottom-up or top-down, rows padded to 4 bytes;
// or RLE8 frames (runs, literals, end of line, end of bitmap, deltas), each drawn on top of the
// previous one. "##db"/"##dc" chunks of the "movi" list are the frames (also inside "rec "
// lists); an empty one repeats the frame before; "idx1" is not needed. Anything else, a
// truncated file or a clip beyond the bounds above gives nothing.
std::optional<Clip> readClip(std::span<const std::uint8_t> bytes);

// The same for a file (read with files::readBounded, at most kMaxFileBytes); a file that is
// missing, unreadable, larger or not a regular file (a FIFO, a device) gives nothing.
std::optional<Clip> readClipFile(const std::string& path);

}  // namespace avi
