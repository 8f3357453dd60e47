// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/added_texts.h"

namespace shell {

std::string AddedTexts::line(int n) const {
    if (n < chosen_.lineCount()) {
        return chosen_.lineAt(n);
    }
    if (n < english_.lineCount()) {
        return english_.lineAt(n);
    }
    // Neither table has line n, so the result is its number in brackets: n = 60 gives "[60]".
    std::string number(1, '[');
    number += std::to_string(n);
    number += ']';
    return number;
}

}  // namespace shell
