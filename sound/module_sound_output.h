// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>
#include <memory>
#include <string_view>

#include "sound/sound_output.h"

namespace shell {

// The sound card through the SDL audio module (sdl_audio_module.h), loaded when the output is
// opened: by open(), or else by the first sound. When the module cannot be loaded, or opens no
// device, the output is silent for the rest of the run, as the SDL output is without a device.
class ModuleSoundOutput final : public SoundOutput {
  public:
    // The module's path without its prefix and suffix, e.g. programDirectory + kSdlAudioModule.
    explicit ModuleSoundOutput(QString modulePath);
    ~ModuleSoundOutput() override;
    ModuleSoundOutput(const ModuleSoundOutput&) = delete;
    ModuleSoundOutput& operator=(const ModuleSoundOutput&) = delete;

    // Loads the module and opens its output unless that has been tried already.
    void open();
    // Whether the module was loaded and gave an output (which may still lack a device).
    bool isLoaded() const { return output_ != nullptr; }

    void play(std::string_view image) override;

  private:
    QString modulePath_;
    bool tried_ = false;
    QLibrary library_;
    std::unique_ptr<SoundOutput> output_;
};

}  // namespace shell
