// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_sound_output.h"

namespace testing_support {

// Sets each image in kFileNames to its own name's text, so played images read as sound names.
shell::SoundBank namedSoundBank() {
    shell::SoundBank bank;
    for (const std::string_view name : shell::SoundBank::kFileNames) {
        bank.setImage(name, std::string(name));
    }
    return bank;
}

}  // namespace testing_support
