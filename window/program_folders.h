// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// The two folders of a running program, each ending in a separator: the data folder holds the
// program's data files (it is the program's own folder) and the folder for written files takes
// "brixel.ini" and the downloaded "thehighscore.txt". A portable copy or a build folder keeps
// both beside the program; an installed program, whose folder the player cannot write to,
// writes into the player's configuration folder instead.
struct ProgramFolders {
    QString data;
    QString written;
    // The folders whose "brixel.ini" holds the installation's settings (the score server, the
    // about box's links), first found first: the program folder, then the system's
    // configuration folders for the program (/etc/xdg/brixel/, after $XDG_CONFIG_DIRS).
    QStringList installation;
};

// Whether a file can be made in folder now: makes a file there and removes it again. False for a
// folder that is missing, read-only, on a read-only file system or refused to this user.
bool folderTakesFiles(const QString& folder);

// The file an installed program's folder holds beside the program (the package puts it there).
inline constexpr const char* kInstalledMarker = "brixel.installed";

// Chooses once, at start: the program folder for both when it takes files and is not an
// installed program's (no kInstalledMarker in it), else the program folder for the data and
// configFolder, made when missing, for the written files. Without a configFolder (empty: no
// home folder) the written files stay in the program folder, where their writes are refused and
// reported. A
// configFolder that cannot be made is chosen all the same: every write to it then fails with
// its own message, as a refused write beside the program would. The installation's settings
// are looked for in the program folder, then in systemConfigFolders.
ProgramFolders chooseProgramFolders(const QString& programFolder, const QString& configFolder,
                                    const QStringList& systemConfigFolders = {});

// The folders of this program: its own folder, the user's configuration folder for it
// (QStandardPaths::AppConfigLocation, e.g. ~/.config/brixel/) and the system's (e.g.
// /etc/xdg/brixel/). Needs a QCoreApplication with its application name set.
ProgramFolders programFolders();

}  // namespace shell
