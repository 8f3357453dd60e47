// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of an installed program: the data files in the program folder, which it does
// not write to, and "brixel.ini" and "thehighscore.txt" in the player's own folder. The
// installation's settings (the score server, the about box's links, the defaults of the
// language, the sound and the colour-blind-safe flowers) come from the player's own file, else
// from the "brixel.ini" in the program folder or the system's configuration folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <thread>

#include "main_window_fixture.h"
#include "window/access_features.h"
#include "window/program_folders.h"
#include "support/modal_answerer.h"
#include "window_score_server.h"

// In the sanitizer build, LeakSanitizer's scan at exit crashes in this program ("Tracer caught
// signal 11" while reading a thread-local block whose range is garbage) once the list has been
// downloaded on its own thread from a live server: glibc's record of a module's thread-local
// storage that Qt's network stack loaded and unloaded there. The address and behaviour checks
// stay on; the leak check of this one program is off until that is understood.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() { return 1; }
#endif

namespace {

using testing_support::ModalAnswerer;
using window_testing::answerAll;
using window_testing::ProgramFolder;
using window_testing::Shown;

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

struct InstalledWindow {
    InstalledWindow(const ProgramFolder& program, const QTemporaryDir& player,
                    const QStringList& installation = {}) {
        shell::MainWindowServices services;
        services.programDirectory = program.path();
        services.writtenDirectory = player.path() + QLatin1Char('/');
        services.installationDirectories = installation;
        services.soundOutput = &sound;
        services.urlOpener = &browser;
        form = std::make_unique<shell::TForm1>(services);
        form->createDialogs();
        form->show();
    }
    testing_support::RecordingSoundOutput sound;
    testing_support::RecordingUrlOpener browser;
    std::unique_ptr<shell::TForm1> form;
};

TEST(InstalledWindow, WritesInThePlayersFolderAndFindsTheServerOfTheInstallation) {
    window_testing::WindowScoreServer server;
    ASSERT_GT(server.port(), 0);
    const QString address = server.address();

    ProgramFolder program;
    program.writeSettings(QStringLiteral("[online]\naddress=%1\n").arg(address).toUtf8());
    const QByteArray installation = bytesOf(program.file(QStringLiteral("brixel.ini")));
    QTemporaryDir player;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    InstalledWindow w(program, player);

    EXPECT_TRUE(QFile::exists(player.filePath(QStringLiteral("brixel.ini"))))
        << "the default list is written into the player's folder";
    w.form->controls().highscore1->trigger();
    // The list is downloaded behind the dialog, which has closed already.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(player.filePath(QStringLiteral("thehighscore.txt"))); },
        10000));
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("thehighscore.txt"))));

    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    ASSERT_NE(scoreform, nullptr);
    emit scoreform->onlinelabelClicked();
    ASSERT_EQ(w.browser.opened.size(), 1);
    EXPECT_TRUE(w.browser.opened[0].startsWith(address + QStringLiteral("upload_score.php?")))
        << w.browser.opened[0].toStdString();

    w.form->changeLanguage(QStringLiteral("nl_"));
    EXPECT_EQ(w.form->languagePrefix(), QStringLiteral("nl_"));
    EXPECT_TRUE(bytesOf(player.filePath(QStringLiteral("brixel.ini"))).contains("language=nl_"));
    EXPECT_EQ(bytesOf(program.file(QStringLiteral("brixel.ini"))), installation)
        << "the installation's file is never written";
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"highscores: row 0"}) << "no error box";

    server.stop();
}

// The score server's address where the player's file, the program folder's and the system's
// set it or not: the first that sets it gives it.
TEST(InstalledWindow, TheFirstFileThatSetsAnInstallationSettingGivesIt) {
    struct Case {
        const char* player;
        const char* program;
        const char* system;
        const char* sent;  // the start of the address opened; "" for none
    };
    const Case cases[] = {
        {"own", "program", "system", "http://127.0.0.1:9/own/"},
        {nullptr, "program", "system", "http://127.0.0.1:9/program/"},
        {nullptr, nullptr, "system", "http://127.0.0.1:9/system/"},
        {"", "program", "system", "http://127.0.0.1:9/program/"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player ? c.player : "-") + "/" + (c.program ? c.program : "-") +
                     "/" + (c.system ? c.system : "-"));
        auto settings = [](const char* where) {
            return where == nullptr ? QByteArray("[general]\nlanguage=en_\n")
                                    : QByteArray("[online]\naddress=") +
                                          (*where ? QByteArray("http://127.0.0.1:9/") + where + "/"
                                                  : QByteArray()) +
                                          "\n";
        };
        auto write = [](const QString& path, const QByteArray& text) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        ProgramFolder program;
        QTemporaryDir player;
        QTemporaryDir system;
        program.writeSettings(settings(c.program));
        write(player.filePath(QStringLiteral("brixel.ini")), settings(c.player));
        write(system.filePath(QStringLiteral("brixel.ini")), settings(c.system));
        Shown shown;
        ModalAnswerer answerer(answerAll(shown));
        InstalledWindow w(program, player, {program.path(), system.path() + QLatin1Char('/')});

        auto* scoreform = w.form->findChild<scores::Tscoreform*>();
        ASSERT_NE(scoreform, nullptr);
        emit scoreform->onlinelabelClicked();
        if (*c.sent == 0) {
            EXPECT_TRUE(w.browser.opened.isEmpty());
        } else {
            ASSERT_EQ(w.browser.opened.size(), 1);
            EXPECT_TRUE(w.browser.opened[0].startsWith(QString::fromLatin1(c.sent)))
                << w.browser.opened[0].toStdString();
        }
    }
}

// The defaults of a room: the system's "brixel.ini" (found through $XDG_CONFIG_DIRS) presets the
// language, the sound and the colour-blind-safe flowers of a player whose own file has none;
// the player's own keys win, and a choice the player makes goes into the player's file only.
TEST(InstalledWindow, TheSystemsFileGivesTheDefaultsOfThePlayersChoices) {
    struct Case {
        const char* player;  // the player's own brixel.ini
        const char* language;
        bool soundOn;
        bool colourBlind;
    };
    const Case cases[] = {
        {"", "de_", false, true},
        {"[general]\nlanguage=fr_\ncolourblind=0\n[sound]\ntype=1\n", "fr_", true, false},
        {"[general]\nlanguage=nl_\n", "nl_", false, true},
        {"[general]\ncolourblind=1\n[sound]\ntype=0\n", "de_", false, true},
    };
    const QByteArray room = "[general]\nlanguage=de_\ncolourblind=1\n[sound]\ntype=0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        QTemporaryDir xdg;
        ASSERT_TRUE(QDir(xdg.path()).mkpath(QStringLiteral("brixel")));
        {
            QFile file(xdg.filePath(QStringLiteral("brixel/brixel.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(room);
        }
        QTemporaryDir home;
        QStringList system;
        {
            auto restore = [](const char* name) {
                const bool set = qEnvironmentVariableIsSet(name);
                return [name, set, value = qgetenv(name)] {
                    set ? qputenv(name, value) : qunsetenv(name);
                };
            };
            const auto restoreDirs = restore("XDG_CONFIG_DIRS");
            const auto restoreHome = restore("XDG_CONFIG_HOME");
            const QString oldName = QCoreApplication::applicationName();
            qputenv("XDG_CONFIG_DIRS", xdg.path().toLocal8Bit());
            qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
            QCoreApplication::setApplicationName(QStringLiteral("brixel"));
            system = shell::programFolders().installation.mid(1);
            QCoreApplication::setApplicationName(oldName);
            restoreDirs();
            restoreHome();
        }
        ASSERT_EQ(system, QStringList{xdg.filePath(QStringLiteral("brixel/"))});

        ProgramFolder program;
        QTemporaryDir player;
        if (*c.player != 0) {
            QFile file(player.filePath(QStringLiteral("brixel.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.player);
        }
        Shown shown;
        ModalAnswerer answerer(answerAll(shown));
        InstalledWindow w(program, player, QStringList{program.path()} + system);

        EXPECT_EQ(w.form->languagePrefix(), QString::fromLatin1(c.language));
        EXPECT_EQ(w.form->controls().Soundcard1->isChecked(), c.soundOn);
        EXPECT_EQ(w.form->controls().nosound1->isChecked(), !c.soundOn);
        EXPECT_EQ(w.form->access().colourBlindItem()->isChecked(), c.colourBlind);

        w.form->changeLanguage(QStringLiteral("es_"));
        w.form->access().colourBlindItem()->trigger();
        EXPECT_EQ(w.form->languagePrefix(), QStringLiteral("es_"));
        const QByteArray own = bytesOf(player.filePath(QStringLiteral("brixel.ini")));
        EXPECT_TRUE(own.contains("language=es_")) << own.toStdString();
        EXPECT_TRUE(own.contains(c.colourBlind ? "colourblind=0" : "colourblind=1"))
            << own.toStdString();
        EXPECT_EQ(bytesOf(xdg.filePath(QStringLiteral("brixel/brixel.ini"))), room)
            << "the room's file is never written";
        EXPECT_EQ(shown.boxes, std::vector<std::string>{}) << "no error box";
    }
}

}  // namespace
