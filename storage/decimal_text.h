// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scores {

// The value of the decimal text of a signed 32-bit integer: an optional sign ("+" or "-")
// followed by one or more digits, leading zeros allowed, nothing else (no blanks). Empty when
// the text is not such a number or lies outside the 32-bit range.
std::optional<std::int32_t> parseInt32(std::string_view text);

}  // namespace scores
