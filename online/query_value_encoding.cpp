// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/query_value_encoding.h"

namespace scores {

namespace {

// Only the unreserved characters of a URI (letters, digits, "-", ".", "_", "~") stand as they
// are; any other byte could end the value, start another field or an escape, or make a strict
// address parser (the desktop's URL opener) turn the whole address down.
bool needsEscape(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return false;
    }
    return c != '-' && c != '.' && c != '_' && c != '~';
}

}  // namespace

std::string encodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace scores
