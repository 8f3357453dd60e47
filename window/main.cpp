// The program: the main window first (its start-up sequence runs as it is created), then, once
// it is on the screen, the high-score dialog, the name dialog, the about box and the notice
// dialog; the event loop runs until the main window closes. No command-line argument is read.
//
// With BRIXEL_CHECK_START=1 in the environment the program checks its own start instead of
// being played: once the main window has painted and made its dialogs it writes where it keeps
// its files and ends. Installers and tests use it to see an installed copy come up.
#include <QApplication>
#include <cstdio>

#include "window/program.h"
#include "window/program_application.h"

int main(int argc, char** argv) {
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
