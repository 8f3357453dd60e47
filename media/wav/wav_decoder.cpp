// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/wav/wav_decoder.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace shell {

namespace {

struct WavBufferFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

std::uint32_t readLe32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Whether every chunk up to and including "data" lies inside the image. SDL's loader allocates
// what a chunk header claims before it finds the bytes missing, so a few bytes claiming
// gigabytes must not reach it.
bool chunksFitInImage(std::string_view image) {
    std::size_t at = 12;  // after "RIFF", its length and "WAVE"
    while (at + 8 <= image.size()) {
        const std::uint64_t length = readLe32(image, at + 4);
        if (length > image.size() - at - 8) {
            return false;
        }
        if (image.substr(at, 4) == "data") {
            return true;
        }
        at += 8 + static_cast<std::size_t>(length) + static_cast<std::size_t>(length & 1);
    }
    return true;  // no data chunk: the loader turns it down without allocating for it
}

}  // namespace

std::vector<std::uint8_t> decodeWavImage(std::string_view image, const PcmFormat& target) {
    if (image.empty() || image.size() > static_cast<std::size_t>(INT_MAX) ||
        !chunksFitInImage(image) || wavImageTooLong(image)) {
        return {};
    }
    // A data chunk cut short is an unplayable image, not a shorter sound.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);

    SDL_RWops* memory = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    if (memory == nullptr) {
        return {};
    }
    SDL_AudioSpec source{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The stream is closed by the loader (freesrc = 1), whatever the outcome.
    if (SDL_LoadWAV_RW(memory, 1, &source, &samples, &length) == nullptr) {
        return {};
    }
    const std::unique_ptr<Uint8, WavBufferFree> owned(samples);
    if (source.freq < kMinPlayableRate || source.freq > kMaxPlayableRate || source.channels == 0) {
        return {};
    }
    const Uint32 frameSize = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    if (frameSize == 0) {
        return {};
    }
    length -= length % frameSize;
    if (length == 0 || length > static_cast<Uint32>(INT_MAX)) {
        return {};
    }
    // The decoded sound is bounded by its length, before any conversion: at most
    // kMaxDecodedSeconds at its own rate is at most as long at the target's.
    const std::uint64_t frames = length / frameSize;
    if (frames > std::uint64_t{kMaxDecodedSeconds} * static_cast<std::uint64_t>(source.freq)) {
        return {};
    }

    // SDL_AudioCVT rather than SDL_AudioStream: the stream of this SDL version drops the last
    // few hundred frames of a resampled sound when it is flushed.
    SDL_AudioCVT cvt{};
    const int built =
        SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, target.format,
                          static_cast<Uint8>(target.channels), target.frequency);
    if (built < 0) {
        return {};
    }
    if (built == 0) {
        return {samples, samples + length};
    }
    // The conversion runs in place in a buffer len_mult times the input.
    const std::uint64_t room = std::uint64_t{length} * static_cast<std::uint64_t>(cvt.len_mult);
    if (cvt.len_mult <= 0 || room > static_cast<std::uint64_t>(INT_MAX)) {
        return {};
    }
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(room));
    std::copy(samples, samples + length, converted.begin());
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0 || cvt.len_cvt <= 0) {
        return {};
    }
    converted.resize(static_cast<std::size_t>(cvt.len_cvt));
    return converted;
}

}  // namespace shell
