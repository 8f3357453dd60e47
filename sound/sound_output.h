// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace shell {

// Where sounds are heard.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Starts playing a WAV file image and returns at once, without waiting for the sound. A
    // sound still playing is cut off. An image that cannot be played plays nothing, and no
    // failure is reported. The image is not needed once the call has returned.
    virtual void play(std::string_view image) = 0;
};

}  // namespace shell
