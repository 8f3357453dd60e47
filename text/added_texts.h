// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "text/language_table.h"

namespace shell {

// The texts of features added after the game's first 54 lines (0..53). A language file written
// before a feature lacks its lines: then the English line is shown rather than an error, and when
// the English file lacks it too, the line's number in brackets, so a window never fails for a
// missing added text. The first 54 lines keep their rule: a missing one is an error.
class AddedTexts {
  public:
    static constexpr int kFirstAddedLine = 54;

    AddedTexts(const LanguageTable& chosen, const LanguageTable& english)
        : chosen_(chosen), english_(english) {}

    // Line n (n >= kFirstAddedLine) of the chosen language, or its fallback.
    std::string line(int n) const;

  private:
    const LanguageTable& chosen_;
    const LanguageTable& english_;
};

}  // namespace shell
