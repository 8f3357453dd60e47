/*
 * Builds the game's top-level objects: a sound output that loads the SDL audio module from the
 * program's directory, and the main window, which is given that directory, the sound output and
 * the URL opener. The sound device is opened only once the window signals that its start-up has
 * finished.
 */
#include "shell/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QMessageBox>

#include "shell/sdl_audio_module.h"

namespace shell {

// Ends with a separator so that file names can be appended directly.
QString programDirectory() {
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QDir::separator();
}

Program::Program(const QString& programDirectory)
    : sound_(programDirectory + QString::fromLatin1(kSdlAudioModule)) {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) {
        QMessageBox::warning(nullptr, QStringLiteral("Brixel game"),
                             QStringLiteral("Qt's JPEG image reader (libjpeg) is missing: the logo "
                                            "and the about box picture will not be shown."));
    }

    MainWindowServices services;
    services.programDirectory = programDirectory;
    services.soundOutput = &sound_;
    services.urlOpener = &browser_;
    window_ = std::make_unique<TForm1>(services);
    QObject::connect(window_.get(), &TForm1::startUpFinished, window_.get(),
                     [this] { sound_.open(); });
}

}  // namespace shell
