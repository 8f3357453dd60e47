#pragma once

#include <QString>
#include <QStringList>

#include "online/url_opener.h"

namespace testing_support {

// Keeps every address it is asked to open, and opens nothing.
class RecordingUrlOpener final : public scores::UrlOpener {
  public:
    void open(const QString& address) override { opened.append(address); }

    QStringList opened;
};

}  // namespace testing_support
