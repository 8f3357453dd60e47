#include "shell/program.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImageReader>
#include <QMessageBox>
#include <QUrl>

#include "shell/sdl_audio_module.h"

namespace shell {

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
    services.openUrl = [](const QString& address) {
        if (!address.isEmpty()) {
            QDesktopServices::openUrl(QUrl(address));
        }
    };
    window_ = std::make_unique<TForm1>(services);
    QObject::connect(window_.get(), &TForm1::startUpFinished, window_.get(),
                     [this] { sound_.open(); });
}

}  // namespace shell
