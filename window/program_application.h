// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include "window/font_warm_up.h"

namespace shell {

// The program's QApplication as main() and the start-up probe make it: the font configuration
// read on a second thread while the application is made, and the names of the user's
// configuration folder (~/.config/brixel) and of the desktop entry set, whatever the program
// file is called. The font thread is waited for before the application goes.
class ProgramApplication {
  public:
    ProgramApplication(int& argc, char** argv);
    ~ProgramApplication();
    ProgramApplication(const ProgramApplication&) = delete;
    ProgramApplication& operator=(const ProgramApplication&) = delete;

    QApplication& application() { return app_; }

  private:
    FontWarmUp fonts_;  // made before the application, which it overlaps
    QApplication app_;
};

}  // namespace shell
