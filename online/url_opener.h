#pragma once

#include <QString>

namespace scores {

// Hands a web address to whatever opens it (the desktop's browser); the result is not reported.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString& address) = 0;
};

}  // namespace scores
