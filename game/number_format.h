// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QLocale;

namespace game {

// Real numbers as the player reads them: fixed decimals with the locale's decimal separator,
// ASCII digits, no group separators.
class NumberFormat {
  public:
    explicit NumberFormat(std::string decimalSeparator = ".");

    static NumberFormat fromLocale(const QLocale& locale);
    // The user's locale.
    static NumberFormat system();

    // The value with exactly `decimals` digits after the separator, padded on the left with
    // blanks to at least `width` characters (as "%width.decimalsf").
    std::string fixed(double value, int decimals, int width = 0) const;

    const std::string& decimalSeparator() const { return decimalSeparator_; }

  private:
    std::string decimalSeparator_;
};

}  // namespace game
