// SPDX-License-Identifier: GPL-3.0-or-later
// The main window for tests: a program folder of its own with the data files beside the built
// program copied into it, the window made on it with recording sound and browser, and answers
// for every modal box that record what was shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_bank.h"
#include "support/recording_sound_output.h"
#include "support/recording_url_opener.h"
#include "window/field_view.h"
#include "window/main_window.h"
#include "window/name_dialog.h"
#include "window/notice_dialog.h"
#include "window/score_dialog.h"

namespace window_testing {

// A program folder of its own for every test: the data files beside the built program, copied.
class ProgramFolder {
  public:
    ProgramFolder() {
        const QDir bin(QStringLiteral(BRIXEL_PROGRAM_DIR));
        for (const QString& name : bin.entryList(
                 {"*.txt", "*.rtf", "*.wav", "*.svg", "*.jpg", "*.bmp", "*.avi"}, QDir::Files)) {
            QFile::copy(bin.filePath(name), dir_.filePath(name));
        }
    }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Puts a settings file beside the program.
    void writeSettings(const QByteArray& text) const {
        QFile ini(file(QStringLiteral("brixel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
    }

    // The name of the sound file whose bytes are image, or "?".
    std::string soundName(const std::string& image) const {
        for (const auto& name : shell::SoundBank::kFileNames) {
            QFile f(file(QString::fromLatin1(name.data(), static_cast<int>(name.size()))));
            if (f.open(QIODevice::ReadOnly) && f.readAll().toStdString() == image) {
                return std::string(name);
            }
        }
        return "?";
    }

  private:
    QTemporaryDir dir_;
};

// What the boxes showed, in order, as "kind: text".
struct Shown {
    std::vector<std::string> boxes;
    bool contains(const std::string& what) const {
        for (const auto& b : boxes) {
            if (b.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Answers boxes with their default button, the name dialog with a name, notices and the
// high-score dialog with OK.
inline std::function<void(QWidget*)> answerAll(Shown& shown,
                                               QString name = QStringLiteral("Tester")) {
    return [&shown, name](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown.boxes.push_back(box->windowTitle().toStdString() + ": " +
                                  box->text().toStdString());
            QPushButton* button = box->defaultButton();
            if (button == nullptr) {
                button = qobject_cast<QPushButton*>(box->buttons().value(0));
            }
            button->click();
        } else if (auto* names = qobject_cast<scores::TForm2*>(modal)) {
            shown.boxes.push_back("name");
            names->edit()->setText(name);
            names->accept();
        } else if (auto* notice = qobject_cast<shell::TForm3*>(modal)) {
            shown.boxes.push_back("notice: " + notice->text().toStdString());
            notice->BitBtn1Click();
        } else if (auto* scores = qobject_cast<scores::Tscoreform*>(modal)) {
            shown.boxes.push_back("highscores: row " +
                                  std::to_string(scores->grid()->currentRow()));
            scores->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            shown.boxes.push_back("dialog: " + dialog->windowTitle().toStdString());
            dialog->accept();
        }
    };
}

struct Window {
    explicit Window(const ProgramFolder& folder) {
        shell::MainWindowServices services;
        services.programDirectory = folder.path();
        services.soundOutput = &sound;
        services.urlOpener = &browser;
        form = std::make_unique<shell::TForm1>(services);
        form->createDialogs();
        form->show();
    }
    const shell::MainWindowControls& c() const { return form->controls(); }
    std::string line(int n) const { return form->language().lineAt(n); }

    testing_support::RecordingSoundOutput sound;
    testing_support::RecordingUrlOpener browser;
    std::unique_ptr<shell::TForm1> form;
};

inline void clickField(Window& w, int x) {
    QTest::mouseClick(w.c().PaintBox1, Qt::LeftButton, {}, QPoint(x, 200));
}

// The slots of red (or any non-green) plants on the field now.
inline std::vector<int> colouredSlots(Window& w) {
    std::vector<int> found;
    for (int s = 1; s <= 20; ++s) {
        if (w.form->session().plantResults()[s].colour != genetics::FlowerColour::Green) {
            found.push_back(s);
        }
    }
    return found;
}

}  // namespace window_testing
