// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace shell {

class SoundBank;
class SoundOutput;
class SoundSwitch;

// Plays the game's sound effects by file name, from the bank's images, unless the sound menu
// has switched sound off. Holds references only: the bank, the switch and the output live as
// long as the window that owns them.
class SoundPlayer {
  public:
    SoundPlayer(const SoundBank& bank, const SoundSwitch& soundSwitch, SoundOutput& output);

    // Starts the sound of fileName (one of SoundBank::kFileNames, e.g. "ding2.wav") and returns
    // at once, cutting off a sound still playing. With sound off nothing happens at all. Throws
    // std::out_of_range for a name that is not a sound of the bank.
    void playSound(std::string_view fileName);

  private:
    const SoundBank& bank_;
    const SoundSwitch& switch_;
    SoundOutput& output_;
};

}  // namespace shell
