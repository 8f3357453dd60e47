// The program: the main window first (its start-up sequence runs as it is created), then the
// high-score dialog, the name dialog, the about box and the notice dialog; then the event loop
// until the main window closes. No command-line argument is read.
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QMessageBox>

#include "scores/desktop_url_opener.h"
#include "shell/main_window.h"
#include "shell/sdl_sound_output.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    const QString programDirectory =
        QDir(QCoreApplication::applicationDirPath()).absolutePath() + QDir::separator();

    if (!QImageReader::supportedImageFormats().contains("jpeg")) {
        QMessageBox::warning(nullptr, QStringLiteral("Brixel game"),
                             QStringLiteral("Qt's JPEG image reader (libjpeg) is missing: the logo "
                                            "and the about box picture will not be shown."));
    }

    shell::SdlSoundOutput sound;
    shell::MainWindowServices services;
    services.programDirectory = programDirectory;
    services.soundOutput = &sound;
    scores::DesktopUrlOpener browser;
    services.urlOpener = &browser;

    shell::TForm1 window(services);
    window.createDialogs();
    window.show();
    return app.exec();
}
