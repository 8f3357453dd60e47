#include "online/query_value_encoding.h"

namespace scores {

namespace {

bool needsEscape(unsigned char c) {
    if (c < 0x20 || c >= 0x7F) {
        return true;  // control characters, DEL and the bytes of non-ASCII characters
    }
    switch (c) {
        case ' ':
        case '&':
        case '=':
        case '#':
        case '%':
        case '+':
        case '?':
            return true;
        default:
            return false;
    }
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
