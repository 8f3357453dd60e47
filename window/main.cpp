// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the main window first (its start-up sequence runs as it is created), then, once
// it is on the screen, the high-score dialog, the name dialog, the about box and the notice
// dialog; the event loop runs until the main window closes. The game needs no command-line
// argument: --help and --version are answered before anything else (no display is needed for
// them), and every other argument is left to Qt, which takes its own (-platform and the like).
//
// With BRIXEL_CHECK_START=1 in the environment the program checks its own start instead of
// being played: once the main window has painted and made its dialogs it writes where it keeps
// its files and ends. Installers and tests use it to see an installed copy come up.
#include <QApplication>
#include <cstdio>
#include <string_view>

#include "window/program.h"
#include "window/program_application.h"

namespace {

constexpr const char* kUsage =
    "Usage: brixel [--help | --version]\n"
    "Brixel, a game that teaches plant breeding by selection. It needs no arguments.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the game's version\n"
    "\n"
    "The game keeps each player's settings and high-score list in\n"
    "~/.config/brixel/brixel.ini ($XDG_CONFIG_HOME/brixel/), or beside the program when\n"
    "the player may write there and the game is not installed. Settings for every player\n"
    "on the computer (score server, about links, language, sound, colour-blind-safe\n"
    "flowers) are read from /etc/xdg/brixel/brixel.ini when a player's file has none.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("brixel %s\n", BRIXEL_VERSION);
            return 0;
        }
    }
    shell::ProgramApplication app(argc, argv);
    const shell::ProgramFolders folders = shell::programFolders();
    shell::Program program(folders);
    if (qEnvironmentVariableIntValue("BRIXEL_CHECK_START") == 1) {
        QObject::connect(
            &program.mainWindow(), &shell::TForm1::startUpFinished, &app.application(),
            [folders] {
                std::printf(
                    "brixel: started; data in %s, written files in %s, installation settings "
                    "in %s\n",
                    qPrintable(folders.data), qPrintable(folders.written),
                    qPrintable(folders.installation.join(QLatin1Char(' '))));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }
    program.mainWindow().show();
    return QApplication::exec();
}
