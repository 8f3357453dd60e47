#pragma once

#include <string>
#include <string_view>

namespace scores {

// One value of a web address's query, made safe to place after "key=": every byte that could
// end the value, start another field, the fragment or an escape ("&", "=", "#", "%", "+", "?"),
// the blank, control characters and every byte of a non-ASCII character become "%" and two
// upper-case hex digits. Everything else is kept as it is.
std::string encodeQueryValue(std::string_view value);

}  // namespace scores
