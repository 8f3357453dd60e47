// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/program.h"

#include <QImageReader>
#include <QMessageBox>

#include "sound/sdl_audio_module.h"

namespace shell {

// sound_ is declared before window_, so it is made first and destroyed last; the window, which is
// handed its address, never outlives it.
Program::Program(const ProgramFolders& folders)
    : sound_(folders.data + QString::fromLatin1(kSdlAudioModule)) {
    // The services carry plain pointers to sound_ and browser_; both outlive window_, which is
    // destroyed first as the last-declared member.
    MainWindowServices services;
    services.programDirectory = folders.data;
    services.writtenDirectory = folders.written;
    services.installationDirectories = folders.installation;
    services.soundOutput = &sound_;
    services.urlOpener = &browser_;
    window_ = std::make_unique<TForm1>(services);
    // The JPEG reader is asked for once the window is up: asking loads every image reader.
    QObject::connect(window_.get(), &TForm1::startUpFinished, window_.get(), [this] {
        // Runs on startUpFinished, not while the window is made; with window_ as the connection's
        // context, the lambda is dropped when the window goes.
        if (!QImageReader::supportedImageFormats().contains("jpeg")) {
            QMessageBox::warning(window_.get(), QStringLiteral("Brixel game"),
                                 QStringLiteral("Qt's JPEG image reader (libjpeg) is missing: the "
                                                "logo and the about box picture will not be "
                                                "shown."));
        }
        // The sound device is opened only after the window's start-up has finished.
        sound_.open();
    });
}

}  // namespace shell
