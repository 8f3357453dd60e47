// Where the program keeps the files it writes: beside itself when its folder takes files (a
// portable copy, the build folder), else in the player's configuration folder. A read-only
// program folder is made with a read-only bind mount in a mount namespace of this process
// alone, since the permission bits do not stop root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "scores/private_mount.h"
#include "shell/program_folders.h"

namespace {

using scores_testing::PrivateMount;
using shell::chooseProgramFolders;
using shell::folderTakesFiles;

// Absolute path with a trailing slash, the form the chosen folders take, so paths compare as plain
// strings.
QString slashed(const QString& folder) {
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// config lies under a fresh temporary home, so a folder there can only have been made by
// chooseProgramFolders.
TEST(ProgramFolders, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
    QTemporaryDir program;
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.data, slashed(program.path()));
    EXPECT_EQ(folders.written, slashed(program.path()));
    EXPECT_FALSE(QDir(config).exists()) << "the configuration folder is made only when needed";
    // Hidden entries are listed as well, so a leftover dot-file from the write test is caught.
    EXPECT_TRUE(QDir(program.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty())
        << "the write test leaves nothing behind";
}

TEST(ProgramFolders, AReadOnlyProgramFolderWritesIntoTheConfigurationFolderMadeForIt) {
    QTemporaryDir program;
    QTemporaryDir home;
    // The mount lasts as long as this object. When it cannot be made, failure() holds the reason
    // and the test is skipped rather than failed.
    const PrivateMount readOnly = PrivateMount::readOnly(program.path().toStdString());
    if (!readOnly.failure().empty()) {
        GTEST_SKIP() << readOnly.failure();
    }
    const QString config = home.filePath(QStringLiteral("config/brixel"));
    const shell::ProgramFolders folders = chooseProgramFolders(program.path(), config);
    EXPECT_EQ(folders.data, slashed(program.path()));
    EXPECT_EQ(folders.written, slashed(config));
    // The configuration folder, with its missing parent "config", is made once it is chosen.
    EXPECT_TRUE(QDir(config).exists());
    QFile settings(folders.written + QStringLiteral("brixel.ini"));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly)) << "the chosen folder takes files";
}

// With home read-only too, the configuration folder cannot be made, yet it is still chosen as the
// written folder.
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

// A missing path and a plain file both give false.
TEST(ProgramFolders, FolderTakesFilesAsksTheFileSystem) {
    QTemporaryDir writable;
    QTemporaryDir readOnly;
    const PrivateMount mount = PrivateMount::readOnly(readOnly.path().toStdString());
    QFile plainFile(writable.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    EXPECT_TRUE(folderTakesFiles(writable.path()));
    EXPECT_FALSE(folderTakesFiles(writable.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(folderTakesFiles(plainFile.fileName()));
    // The read-only folder is checked only when the mount was made, since without it root could
    // write there.
    if (mount.failure().empty()) {
        EXPECT_FALSE(folderTakesFiles(readOnly.path()));
    }
}

}  // namespace
