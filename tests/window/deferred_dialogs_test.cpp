// SPDX-License-Identifier: GPL-3.0-or-later
// The main window makes its four dialogs once it has painted for the first time, or earlier
// when a command needs one.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/modal.h"
#include "support/recording_sound_output.h"
#include "support/recording_url_opener.h"
#include "window/main_window.h"

namespace {

// The program's folder with the data files beside it, in a folder of its own so that the
// settings file written by the high-score dialog lands there.
class ProgramFolder {
  public:
    ProgramFolder() {
        const QDir data(QStringLiteral(BRIXEL_DATA_DIR));
        for (const QString& name : data.entryList(QDir::Files)) {
            QFile::copy(data.filePath(name), folder_.filePath(name));
        }
    }
    QString path() const { return folder_.path() + QDir::separator(); }

  private:
    QTemporaryDir folder_;
};

int dialogCount(const QWidget& window) {
    return static_cast<int>(window.findChildren<QDialog*>(Qt::FindDirectChildrenOnly).size());
}

struct Window {
    ProgramFolder folder;
    testing_support::RecordingSoundOutput sound;
    testing_support::RecordingUrlOpener browser;
    shell::TForm1 window{{folder.path(), &sound, &browser}};
};

TEST(DeferredDialogs, MadeOnceTheWindowHasPainted) {
    Window w;
    QSignalSpy finished(&w.window, &shell::TForm1::startUpFinished);
    EXPECT_EQ(dialogCount(w.window), 0);
    EXPECT_FALSE(QFile::exists(w.folder.path() + "brixel.ini"));  // no high-score table yet

    w.window.show();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dialogCount(w.window), 4);
    EXPECT_TRUE(QFile::exists(w.folder.path() + "brixel.ini"));  // the default list written

    // Later paints make nothing more.
    w.window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dialogCount(w.window), 4);
}

TEST(DeferredDialogs, ACommandBeforeTheFirstPaintMakesThemAtOnce) {
    Window w;
    testing_support::whenModal([](QWidget* about) { about->close(); });
    w.window.About1Click();  // the about box, before the window was ever shown
    EXPECT_EQ(dialogCount(w.window), 4);

    // Shown later: the dialogs stay the same four.
    QSignalSpy finished(&w.window, &shell::TForm1::startUpFinished);
    w.window.show();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dialogCount(w.window), 4);
}

}  // namespace
