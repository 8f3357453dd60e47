// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include "sound/sound_output.h"

namespace shell {

// The module with the SDL sound output: its base name, which QLibrary completes to the file
// beside the program ("libbrixel_sdl_audio.so"), and its one entry, which makes an output with
// its device opened. The caller owns the output, and keeps the module loaded while it lives.
inline constexpr char kSdlAudioModule[] = "brixel_sdl_audio";
inline constexpr char kSdlAudioEntry[] = "brixelCreateSoundOutput";
using CreateSoundOutput = SoundOutput* (*)();

}  // namespace shell
