// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound_player.h"

#include "sound/sound_bank.h"
#include "sound/sound_output.h"
#include "sound/sound_switch.h"

namespace shell {

SoundPlayer::SoundPlayer(const SoundBank& bank, const SoundSwitch& soundSwitch, SoundOutput& output)
    : bank_(bank), switch_(soundSwitch), output_(output) {}

void SoundPlayer::playSound(std::string_view fileName) {
    const std::string& image = bank_.image(fileName);
    // The switch is read on every call, so a menu change applies from the next sound on.
    if (!switch_.isOn()) {
        return;
    }
    // The player keeps no state of its own; each call hands the bank's image straight to the
    // output.
    output_.play(image);
}

}  // namespace shell
