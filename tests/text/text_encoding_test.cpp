// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "text/text_encoding.h"

namespace {

using text_encoding::fromUtf8OrWindows1252;
using text_encoding::isValidUtf8;

// Four-byte sequences are accepted, while cut-short, overlong, surrogate and above-U+10FFFF forms
// are refused. A zero byte counts as a valid character.
TEST(TextEncoding, RecognisesValidUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB1", true},
        {"caf\xE9", false},           // a Windows-1252 e-acute
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82", false},
        {std::string("a\0b", 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    }
}

TEST(TextEncoding, FallsBackToWindows1252) {
    // The input is not UTF-8, so each byte is mapped as Windows-1252, including € and the curly
    // quotes. Input that is valid UTF-8 comes back unchanged.
    EXPECT_EQ(fromUtf8OrWindows1252("Jos\xE9 M\xFCller \x80 \x93ok\x94"),
              "Jos\xC3\xA9 M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D");
    EXPECT_EQ(fromUtf8OrWindows1252("Jos\xC3\xA9"), "Jos\xC3\xA9");
    // 0x81 comes out as the replacement character EF BF BD, while 0xFF becomes ÿ.
    EXPECT_EQ(fromUtf8OrWindows1252("\x81\xFF"), "\xEF\xBF\xBD\xC3\xBF");
}

}  // namespace
