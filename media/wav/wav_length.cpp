// SPDX-License-Identifier: GPL-3.0-or-later
// How long a WAV file's sound lasts by its header.
#include "media/wav/wav_length.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace shell {

namespace {

std::uint32_t readLe32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::uint16_t readLe16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

// The frames counted are those of the whole blocks of the data chunk (a block holds one frame,
// or for IMA and Microsoft ADPCM the frames its format extension gives): a lower bound, so a
// sound within the bound is never turned down here.
bool wavImageTooLong(std::string_view image) {
    if (image.size() < 12) {
        return false;
    }
    std::string_view format;
    std::uint64_t dataLength = 0;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= image.size() && !haveData) {
        const std::size_t length = readLe32(image, at + 4);
        const std::string_view id = image.substr(at, 4);
        if (id == "fmt " && length <= image.size() - at - 8) {
            format = image.substr(at + 8, length);
        } else if (id == "data") {
            // Only the bytes that are there count: a header may claim more.
            dataLength = std::min<std::size_t>(length, image.size() - at - 8);
            haveData = true;
        }
        at += 8 + length + (length & 1);
    }
    if (!haveData || format.size() < 16) {
        return false;
    }
    const std::uint16_t tag = readLe16(format, 0);
    const std::uint32_t rate = readLe32(format, 4);
    const std::uint16_t blockAlign = readLe16(format, 12);
    if (rate == 0 || blockAlign == 0) {
        return false;
    }
    std::uint64_t framesPerBlock = 1;
    constexpr std::uint16_t kMsAdpcm = 0x0002;
    constexpr std::uint16_t kImaAdpcm = 0x0011;
    if (tag == kMsAdpcm || tag == kImaAdpcm) {
        // After the 16 bytes of every format: the extension's size, then the frames per block.
        framesPerBlock = format.size() >= 20 ? readLe16(format, 18) : 0;
    }
    const std::uint64_t frames = dataLength / blockAlign * framesPerBlock;
    return frames > std::uint64_t{kMaxDecodedSeconds} * rate;
}

}  // namespace shell
