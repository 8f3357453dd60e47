// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "sound/sound_output.h"

namespace shell {

// The sound card through SDL's audio subsystem (no other part of SDL is started).
//
// The device is opened once, in the layout of the game's sound files (22,050 Hz, mono,
// 16-bit); SDL converts to what the hardware wants. It is opened by the constructor, or, when
// asked for later, by open() or else by the first sound: the program opens it once its window
// is on the screen, so that the sound server need not hold up the first picture. When there is
// no device (no sound server, no card, SDL_AUDIODRIVER naming nothing usable) the output stays
// silent for its whole life: no message, no retry on every sound.
//
// Each sound is parsed from its image and converted to the device layout, and the converted
// samples are queued; SDL keeps its own copy of them. So the image may be released or replaced
// as soon as play() returns: a language change that reloads the sound bank can never pull the
// samples from under a sound that is still playing.
//
// For the event-loop thread only; one instance per program.
class SdlSoundOutput final : public SoundOutput {
  public:
    enum class Opening { Now, Later };

    explicit SdlSoundOutput(Opening opening = Opening::Now);
    ~SdlSoundOutput() override;
    SdlSoundOutput(const SdlSoundOutput&) = delete;
    SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

    // Opens the device unless that has been tried already; the first call does it all.
    void open();

    void play(std::string_view image) override;

    // Whether a device was opened; without one, play() does nothing.
    bool hasDevice() const { return device_ != 0; }

  private:
    bool tried_ = false;
    std::uint32_t device_ = 0;
};

}  // namespace shell
