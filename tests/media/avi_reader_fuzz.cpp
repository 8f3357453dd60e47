// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz entry for the AVI reader: any bytes are read as a clip; what comes back must be whole.
#include <cstddef>
#include <cstdint>

#include "media/avi/avi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto clip = avi::readClip(std::span(data, size));
    if (clip) {
        const auto pixels = static_cast<std::size_t>(clip->width) * clip->height;
        if (clip->frames.empty() || clip->microsecondsPerFrame <= 0) {
            __builtin_trap();
        }
        for (const auto& frame : clip->frames) {
            if (frame.size() != pixels) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
