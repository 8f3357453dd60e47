// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL sound output as a module of its own, which the program loads when it opens the sound
// output: SDL and the audio libraries it brings are then linked at that moment, not before the
// program's first picture.
#include "sound/sdl_audio_module.h"

#include "sound/sdl_sound_output.h"

extern "C" Q_DECL_EXPORT shell::SoundOutput* brixelCreateSoundOutput() {
    return new shell::SdlSoundOutput(shell::SdlSoundOutput::Opening::Now);
}
