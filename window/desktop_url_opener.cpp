// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace scores {

QString DesktopUrlOpener::open(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // An invalid address returns QUrl's reason. An empty string at the end means the desktop
    // accepted the address.
    if (!url.isValid()) {
        return url.errorString();
    }
    if (!QDesktopServices::openUrl(url)) {
        return QStringLiteral("no program of the desktop opens the address");
    }
    return {};
}

}  // namespace scores
