// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/sound_output.h"

namespace testing_support {

// A sound output that keeps a copy of every image it is asked to play, in order.
class RecordingSoundOutput final : public shell::SoundOutput {
  public:
    void play(std::string_view image) override { played_.emplace_back(image); }

    const std::vector<std::string>& played() const { return played_; }
    void clear() { played_.clear(); }

  private:
    std::vector<std::string> played_;
};

// A bank whose every image is its own file name, so that what a RecordingSoundOutput played
// reads as the names of the sounds: {"ding2.wav", "o-oh.wav", ...}.
shell::SoundBank namedSoundBank();

}  // namespace testing_support
