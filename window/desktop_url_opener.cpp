#include "window/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace scores {

void DesktopUrlOpener::open(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace scores
