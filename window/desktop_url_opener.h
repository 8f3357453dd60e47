// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/url_opener.h"

namespace scores {

// Opens addresses with the desktop's default handler for their scheme. An address that is not
// valid in QUrl's strict mode is not handed over: the answer is QUrl's reason.
class DesktopUrlOpener final : public UrlOpener {
  public:
    QString open(const QString& address) override;
};

}  // namespace scores
