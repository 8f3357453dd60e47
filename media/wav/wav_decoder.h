// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "media/wav/wav_length.h"

namespace shell {

// A layout of raw samples: rate, sample type (an SDL_AudioFormat) and channel count.
struct PcmFormat {
    int frequency;
    SDL_AudioFormat format;
    int channels;
};

// The layout of the game's own sound files, and the one the sound device is opened in.
inline constexpr PcmFormat kSoundFileFormat{22050, AUDIO_S16LSB, 1};

// Source rates outside this range are not played (an absurd rate in a header would otherwise
// blow a small file up into a huge buffer).
inline constexpr int kMinPlayableRate = 4000;
inline constexpr int kMaxPlayableRate = 192000;

// Parses a WAV file image held in memory and converts its samples to target. Returns the
// converted samples, or nothing when the image is not a complete, playable WAV file (empty,
// not RIFF/WAVE, an unknown encoding, a data chunk shorter than its header says, a rate out of
// range) or lasts more than kMaxDecodedSeconds, so that what is returned is at most a minute at
// the target's rate. Never throws for bad input and never reads outside the image.
std::vector<std::uint8_t> decodeWavImage(std::string_view image, const PcmFormat& target);

}  // namespace shell
