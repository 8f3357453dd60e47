// The game in its start-up measuring mode: the program as main() builds it, ending at the first
// paint of the main window.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImageReader>
#include <QUrl>

#include "bench/first_paint.h"
#include "shell/main_window.h"
#include "shell/sdl_sound_output.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    const QString programDirectory =
        QDir(QCoreApplication::applicationDirPath()).absolutePath() + QDir::separator();
    QImageReader::supportedImageFormats();

    shell::SdlSoundOutput sound;
    shell::MainWindowServices services;
    services.programDirectory = programDirectory;
    services.soundOutput = &sound;
    services.openUrl = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };

    shell::TForm1 window(services);
    window.createDialogs();
    bench::QuitAtFirstPaint quit(window);
    window.show();
    return app.exec();
}
