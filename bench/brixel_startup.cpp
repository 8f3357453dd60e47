// SPDX-License-Identifier: GPL-3.0-or-later
// The game in its start-up measuring mode: the program exactly as main() builds it, reporting
// the first paint of the main window and ending once the start-up that follows that paint (the
// dialogs, the sound device) is done, so that the peak memory is the started program's.
#include <QApplication>

#include "bench/first_paint.h"
#include "window/program.h"
#include "window/program_application.h"

int main(int argc, char** argv) {
    bench::reportMainStart();
    shell::ProgramApplication app(argc, argv);
    shell::Program program(shell::programFolders());
    shell::TForm1& window = program.mainWindow();
    bench::ReportFirstPaint report(window);
    QObject::connect(
        &window, &shell::TForm1::startUpFinished, &app.application(),
        [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
