// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// The first `count` characters of a UTF-8 text; a character is never cut in two.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace game
