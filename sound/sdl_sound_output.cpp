// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sdl_sound_output.h"

#include <SDL.h>

#include "media/wav/wav_decoder.h"

namespace shell {

SdlSoundOutput::SdlSoundOutput(Opening opening) {
    if (opening == Opening::Now) {
        open();
    }
}

void SdlSoundOutput::open() {
    if (tried_) {
        return;
    }
    tried_ = true;
    // Starting audio starts SDL's event subsystem as well, which would otherwise take over
    // SIGINT and SIGTERM from the program.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSoundFileFormat.frequency;
    wanted.format = kSoundFileFormat.format;
    wanted.channels = static_cast<Uint8>(kSoundFileFormat.channels);
    wanted.samples = 1024;      // about 46 ms: the longest a cut-off sound may run on
    wanted.callback = nullptr;  // samples are queued, not pulled
    // No changes allowed: SDL converts from this layout to the hardware's itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);  // plays queued samples, silence while the queue is empty
}

SdlSoundOutput::~SdlSoundOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSoundOutput::play(std::string_view image) {
    open();
    if (device_ == 0) {
        return;
    }
    const std::vector<std::uint8_t> samples = decodeWavImage(image, kSoundFileFormat);
    // Under the device lock, so that the device never plays the old sound's rest or a gap of
    // silence between the two calls.
    SDL_LockAudioDevice(device_);
    SDL_ClearQueuedAudio(device_);
    if (!samples.empty()) {
        // SDL copies the samples into its own queue.
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size()));
    }
    SDL_UnlockAudioDevice(device_);
}

}  // namespace shell
