#pragma once

#include "online/url_opener.h"

namespace scores {

// Opens addresses with the desktop's default handler for their scheme.
class DesktopUrlOpener final : public UrlOpener {
  public:
    void open(const QString& address) override;
};

}  // namespace scores
