// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "online/url_opener.h"

namespace testing_support {

// Keeps every address it is asked to open, and opens nothing; answers refusal (empty: handed
// over).
class RecordingUrlOpener final : public scores::UrlOpener {
  public:
    QString open(const QString& address) override {
        opened.append(address);
        return refusal;
    }

    QStringList opened;
    QString refusal;
};

}  // namespace testing_support
