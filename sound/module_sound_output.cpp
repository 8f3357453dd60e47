// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/module_sound_output.h"

#include "sound/sdl_audio_module.h"

namespace shell {

ModuleSoundOutput::ModuleSoundOutput(QString modulePath) : modulePath_(std::move(modulePath)) {}

// The output goes first; the module stays loaded until the program ends, as its code may still
// run in threads that the audio libraries leave behind.
ModuleSoundOutput::~ModuleSoundOutput() = default;

void ModuleSoundOutput::open() {
    if (tried_) {
        return;
    }
    tried_ = true;
    library_.setFileName(modulePath_);
    if (!library_.load()) {
        return;
    }
    const auto create = reinterpret_cast<CreateSoundOutput>(library_.resolve(kSdlAudioEntry));
    if (create != nullptr) {
        output_.reset(create());
    }
}

void ModuleSoundOutput::play(std::string_view image) {
    open();
    if (output_ != nullptr) {
        output_->play(image);
    }
}

}  // namespace shell
