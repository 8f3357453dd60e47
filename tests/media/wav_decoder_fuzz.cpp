// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a WAV image: parsing and converting never crash, never read outside the input,
// and give whole frames of the device layout or nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/wav/wav_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto samples = shell::decodeWavImage(
        std::string_view(reinterpret_cast<const char*>(data), size), shell::kSoundFileFormat);
    if (samples.size() % 2 != 0) {
        std::abort();
    }
    return 0;
}
