// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace score_server {

// Undoes the game's score scramble: checks the form (")8", four letters 'A'..'O', then at least
// one character) and gives back the score text (the characters after the letters, last to
// first, each one's code lowered by 25 modulo 256). Nothing when the form does not hold.
std::optional<std::string> unscrambleScore(std::string_view scrambled);

}  // namespace score_server
