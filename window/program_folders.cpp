// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace shell {

namespace {

QString withSeparator(const QString& folder) {
    return QDir(folder).absolutePath() + QDir::separator();
}

}  // namespace

bool folderTakesFiles(const QString& folder) {
    // Asks the file system itself, not the permission bits: a read-only mount, an ACL or a
    // sandbox refuses what the mode would allow.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".brixel-write-test-XXXXXX")));
    return probe.open();  // the file is removed when probe goes
}

ProgramFolders chooseProgramFolders(const QString& programFolder, const QString& configFolder,
                                    const QStringList& systemConfigFolders) {
    ProgramFolders folders;
    folders.data = withSeparator(programFolder);
    folders.installation.append(folders.data);
    for (const QString& folder : systemConfigFolders) {
        folders.installation.append(withSeparator(folder));
    }
    // Root can write into an installed program's folder too; what it wrote there would stay
    // after the package is removed and be read as every player's installation settings.
    const bool installed = QFile::exists(QDir(programFolder).filePath(kInstalledMarker));
    if (!installed && folderTakesFiles(programFolder)) {
        folders.written = folders.data;
        return folders;
    }
    if (configFolder.isEmpty()) {
        // No configuration folder (no home): the program folder all the same, whose refused
        // writes are reported, rather than whatever folder the program was started from.
        folders.written = folders.data;
        return folders;
    }
    QDir().mkpath(configFolder);
    folders.written = withSeparator(configFolder);
    return folders;
}

ProgramFolders programFolders() {
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QStringList system = QStandardPaths::standardLocations(QStandardPaths::AppConfigLocation);
    system.removeAll(own);
    return chooseProgramFolders(QCoreApplication::applicationDirPath(), own, system);
}

}  // namespace shell
