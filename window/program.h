// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "sound/module_sound_output.h"
#include "window/desktop_url_opener.h"
#include "window/main_window.h"
#include "window/program_folders.h"

namespace shell {

// The program's parts, made in the order the program needs them: the sound output, the main
// window (its start-up sequence runs as it is made) and, once the window has painted for the
// first time, the other four windows and then the sound output's module and device. Needs a
// QApplication. The program shows the window and runs the event loop.
class Program {
  public:
    explicit Program(const ProgramFolders& folders);

    TForm1& mainWindow() { return *window_; }

  private:
    ModuleSoundOutput sound_;
    scores::DesktopUrlOpener browser_;
    std::unique_ptr<TForm1> window_;
};

}  // namespace shell
