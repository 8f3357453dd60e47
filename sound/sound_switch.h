// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The sound menu's state: sound on ("Soundcard" checked) or off ("no sound" checked). Every
// run starts with sound on. The menu only changes the state; the window stores soundState()
// in the settings file when it closes.
class SoundSwitch {
  public:
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;

    int soundState() const { return soundState_; }
    bool isOn() const { return soundState_ == kOn; }

    // The check marks of the two menu items.
    bool soundcardChecked() const { return soundState_ == kOn; }
    bool nosoundChecked() const { return soundState_ == kOff; }

    // "no sound": silence from the next sound on.
    void nosound1Click() { soundState_ = kOff; }
    // "Soundcard": sound again from the next sound on.
    void Soundcard1Click() { soundState_ = kOn; }

  private:
    int soundState_ = kOn;
};

}  // namespace shell
