// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/added_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::AddedTexts;
using shell::LanguageTable;

// A table of the given number of lines "<tag> 0", "<tag> 1", ...
LanguageTable linesOf(const std::string& tag, int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) {
        // Each line ends in CR LF, so a count of 3 with the tag "nl" gives the lines "nl 0", "nl
        // 1" and "nl 2".
        bytes += tag + " " + std::to_string(n) + "\r\n";
    }
    return LanguageTable::fromBytes(bytes);
}

TEST(AddedTexts, ChosenLanguageThenEnglishThenTheLineNumber) {
    const LanguageTable chosen = linesOf("nl", 56);
    const LanguageTable english = linesOf("en", 58);
    const AddedTexts texts(chosen, english);
    EXPECT_EQ(texts.line(54), "nl 54");
    EXPECT_EQ(texts.line(55), "nl 55");
    EXPECT_EQ(texts.line(56), "en 56");
    EXPECT_EQ(texts.line(57), "en 57");
    EXPECT_EQ(texts.line(58), "[58]");
}

TEST(AddedTexts, WorksWithoutAnyEnglishFile) {
    const LanguageTable chosen = linesOf("de", 54);
    const LanguageTable none;
    EXPECT_EQ(AddedTexts(chosen, none).line(60), "[60]");
}

}  // namespace
