// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scores {

// One value of a web address's query, made safe to place after "key=": every byte outside the
// unreserved characters of a URI (ASCII letters and digits, "-", ".", "_", "~") becomes "%" and
// two upper-case hex digits, so each byte of a non-ASCII character is escaped on its own.
std::string encodeQueryValue(std::string_view value);

}  // namespace scores
