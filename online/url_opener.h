// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scores {

// Hands a web address to whatever opens it (the desktop's browser).
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Returns empty when the address was handed over, else why it was not (an address the
    // opener finds malformed, no program to open it), for the user to read.
    virtual QString open(const QString& address) = 0;
};

}  // namespace scores
