// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/program_application.h"

namespace shell {

// fonts_ is declared before app_, so it exists before the QApplication and is told once app_ is
// built.
ProgramApplication::ProgramApplication(int& argc, char** argv) : app_(argc, argv) {
    fonts_.applicationMade();
    QApplication::setApplicationName(QStringLiteral("brixel"));
    QGuiApplication::setDesktopFileName(QStringLiteral(BRIXEL_APP_ID));
}

// The body runs before app_ is destroyed.
ProgramApplication::~ProgramApplication() {
    fonts_.finish();
}

}  // namespace shell
