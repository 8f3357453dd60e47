// The program: the main window first (its start-up sequence runs as it is created), then, once
// it is on the screen, the high-score dialog, the name dialog, the about box and the notice
// dialog; the event loop runs until the main window closes. No command-line argument is read.
#include <QApplication>

#include "shell/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    shell::Program program(shell::programDirectory());
    program.mainWindow().show();
    return app.exec();
}
