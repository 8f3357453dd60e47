// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

namespace scores {

// The bounds of one download.
struct DownloadLimits {
    std::chrono::milliseconds totalWait{5000};  // for everything, redirects included
    qint64 maxBytes = 64 * 1024;                // a longer body is a failure
    int maxRedirects = 3;
};

// Downloads an http or https address into filePath and says whether it worked. The file is
// replaced, atomically, only by the whole body of a successful answer (status 2xx, no more
// than maxBytes, within totalWait), and only when it is a regular file or missing (a folder,
// FIFO or device node there is never replaced); on any failure it is left as it was. Nothing
// is reported.
// Waits in a local event loop that holds back user input, so no command can start meanwhile.
bool downloadToFile(const QString& address, const QString& filePath,
                    const DownloadLimits& limits = {});

}  // namespace scores
