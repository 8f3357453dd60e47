// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace text_encoding {

bool isValidUtf8(std::string_view bytes);

// Text read from a file: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252 (the
// 8-bit Western code page), converted to UTF-8. Bytes that code page leaves undefined become
// U+FFFD.
std::string fromUtf8OrWindows1252(std::string_view bytes);

// One Windows-1252 byte as a Unicode code point (0xFFFD where the code page has no character).
char32_t windows1252CodePoint(unsigned char byte);

void appendUtf8(std::string& out, char32_t codePoint);

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int hexDigitValue(unsigned char c);

}  // namespace text_encoding
