// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps the files it writes: beside itself when its folder takes files (a
// portable copy, the build folder), else in the player's configuration folder. A read-only
// program folder is made with a read-only bind mount in a mount namespace of this process
// alone, since the permission bits do not stop root.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "storage/private_mount.h"
#include "window/program_folders.h"

namespace {

using scores_testing::PrivateMount;
using shell::chooseProgramFolders;
using shell::folderTakesFiles;

// Gives the form the ProgramFolders fields are compared in: an absolute path with a trailing
// slash. For example, "/tmp/abc" gives "/tmp/abc/".
QString slashed(const QString& folder) {
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// A fresh temporary folder with no marker takes files, so both the data and the written folder are
// the program folder. The hidden-entry listing must come back empty, so any probe left by the
// writability check has been removed.
TEST(ProgramFolders, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
    QTemporaryDir program;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.data, slashed(program.path()));
    EXPECT_EQ(folders.written, slashed(program.path()));
    EXPECT_FALSE(QDir(config).exists()) << "the configuration folder is made only when needed";
    EXPECT_TRUE(QDir(program.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty())
        << "the write test leaves nothing behind";
}

// An installed program's folder is never written to, even by one who may (root).
TEST(ProgramFolders, AnInstalledProgramFolderIsNotWrittenToEvenWhenItCouldBe) {
    QTemporaryDir program;
    QTemporaryDir home;
    // The installed marker is created in the folder.
    QFile marker(QDir(program.path()).filePath(QString::fromLatin1(shell::kInstalledMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The folder is confirmed to take files, so choosing the configuration folder must come from
    // the marker and not from permissions.
    ASSERT_TRUE(folderTakesFiles(program.path()));
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.data, slashed(program.path()));
    EXPECT_EQ(folders.written, slashed(config));
    // Once the configuration folder is chosen for writing, chooseProgramFolders creates it.
    EXPECT_TRUE(QDir(config).exists());
}

TEST(ProgramFolders, AReadOnlyProgramFolderWritesIntoTheConfigurationFolderMadeForIt) {
    QTemporaryDir program;
    QTemporaryDir home;
    // A non-empty failure() means the read-only mount was not made. The test is then skipped with
    // that text instead of failing.
    const PrivateMount readOnly = PrivateMount::readOnly(program.path().toStdString());
    if (!readOnly.failure().empty()) {
        GTEST_SKIP() << readOnly.failure();
    }
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.data, slashed(program.path()));
    EXPECT_EQ(folders.written, slashed(config));
    EXPECT_TRUE(QDir(config).exists());
    // folders.written ends in a slash, so a file name is appended directly. Opening the file shows
    // the chosen folder really takes files.
    QFile settings(folders.written + QStringLiteral("brixel.ini"));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly)) << "the chosen folder takes files";
}

// Without a configuration folder the files are not scattered into the current folder.
TEST(ProgramFolders, WithoutAConfigurationFolderTheProgramFolderIsKept) {
    QTemporaryDir program;
    QTemporaryDir elsewhere;
    const QString started = QDir::currentPath();
    // The current folder is moved elsewhere, so any file written relative to an empty
    // configuration path would land there and not in the program folder.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QFile marker(QDir(program.path()).filePath(QString::fromLatin1(shell::kInstalledMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), QString());
    // The current folder is restored right after the call and before the checks.
    QDir::setCurrent(started);
    EXPECT_EQ(folders.written, slashed(program.path()));
}

// Both folders are mounted read-only, so the configuration folder cannot be created. It is still
// returned as the written folder, and it must not exist afterwards.
TEST(ProgramFolders, AConfigurationFolderThatCannotBeMadeIsChosenAllTheSame) {
    QTemporaryDir program;
    QTemporaryDir home;
    const PrivateMount programReadOnly = PrivateMount::readOnly(program.path().toStdString());
    const PrivateMount homeReadOnly = PrivateMount::readOnly(home.path().toStdString());
    if (!programReadOnly.failure().empty() || !homeReadOnly.failure().empty()) {
        GTEST_SKIP() << programReadOnly.failure() << homeReadOnly.failure();
    }
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.written, slashed(config)) << "writes there fail with their own message";
    EXPECT_FALSE(QDir(config).exists());
}

TEST(ProgramFolders, FolderTakesFilesAsksTheFileSystem) {
    QTemporaryDir writable;
    QTemporaryDir readOnly;
    // If this mount fails, only the read-only case below is left out. The other three checks still
    // run.
    const PrivateMount mount = PrivateMount::readOnly(readOnly.path().toStdString());
    QFile plainFile(writable.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    EXPECT_TRUE(folderTakesFiles(writable.path()));
    EXPECT_FALSE(folderTakesFiles(writable.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(folderTakesFiles(plainFile.fileName()));
    if (mount.failure().empty()) {
        EXPECT_FALSE(folderTakesFiles(readOnly.path()));
    }
}

// The installation's settings are looked for beside the program first, then in the system's
// configuration folders for the program, which $XDG_CONFIG_DIRS names.
TEST(ProgramFolders, InstallationSettingsComeFromTheProgramFolderThenTheSystems) {
    // The third argument lists system folders. The installation list is the program folder
    // followed by each given folder, each slashed: "/etc/xdg/brixel" becomes "/etc/xdg/brixel/".
    QTemporaryDir program;
    QTemporaryDir home;
    const shell::ProgramFolders given =
        chooseProgramFolders(program.path(), home.filePath(QStringLiteral("brixel")),
                             {QStringLiteral("/etc/xdg/brixel")});
    EXPECT_EQ(given.installation,
              QStringList({slashed(program.path()), QStringLiteral("/etc/xdg/brixel/")}));

    QTemporaryDir systemA;
    QTemporaryDir systemB;
    // Saves whether the variable was set and what it held. On scope exit it puts that value back
    // or unsets the variable, so later tests see the environment they started with.
    struct SavedVariable {
        explicit SavedVariable(const char* name)
            : name(name), set(qEnvironmentVariableIsSet(name)), value(qgetenv(name)) {}
        ~SavedVariable() {
            if (set) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
        const char* name;
        bool set;
        QByteArray value;
    };
    // Declared outside the block so the result outlives the restored variables.
    shell::ProgramFolders found;
    {
        const SavedVariable dirs("XDG_CONFIG_DIRS");
        const SavedVariable configHome("XDG_CONFIG_HOME");
        const QString oldName = QCoreApplication::applicationName();
        // XDG_CONFIG_DIRS is a colon-separated list. The expected installation entries are
        // systemA/brixel/ and systemB/brixel/, so programFolders appends the application name set
        // below to each entry.
        qputenv("XDG_CONFIG_DIRS",
                (systemA.path() + QLatin1Char(':') + systemB.path()).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("brixel"));
        found = shell::programFolders();
        QCoreApplication::setApplicationName(oldName);
    }

    // programFolders takes the data folder from the application's own folder, and that folder also
    // comes first in the installation list.
    EXPECT_EQ(found.data, slashed(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(found.installation,
              QStringList({found.data, slashed(systemA.filePath(QStringLiteral("brixel"))),
                           slashed(systemB.filePath(QStringLiteral("brixel")))}));
}

}  // namespace
