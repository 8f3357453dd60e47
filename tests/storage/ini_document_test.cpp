// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "storage/ini_document.h"

namespace {

using scores::IniDocument;

// Each case parses a whole file and looks up one key. Section and key names match without regard
// to letter case, and blanks around names and values are dropped. One pair of matching quotes,
// double or single, is stripped, while an unmatched or lone quote stays in the value. The first
// matching key wins, and so does the first matching section even when it lacks the key, as the
// "first section wins" case shows.
TEST(IniDocument, ReadsByTheClassicRules) {
    struct Case {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        // Holds std::nullopt when the lookup is expected to find no key at all, which is different
        // from a key whose value is empty.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"plain", "[general]\nlanguage=nl_\n", "general", "language", "nl_"},
        {"letter case", "[GENERAL]\r\nLanguage=nl_\r\n", "general", "language", "nl_"},
        {"blanks", "  [ general ]  \n \t language  =   nl_ \t \n", "general", "language", "nl_"},
        {"quotes kept inside", "[a]\nk=\"  x  \"\n", "a", "k", "  x  "},
        {"single quotes", "[a]\nk='y'\n", "a", "k", "y"},
        {"one pair only", "[a]\nk=\"\"z\"\"\n", "a", "k", "\"z\""},
        {"unmatched quotes", "[a]\nk=\"z'\n", "a", "k", "\"z'"},
        {"a lone quote", "[a]\nk=\"\n", "a", "k", "\""},
        {"empty value", "[a]\nk=\n", "a", "k", ""},
        {"equals in value", "[a]\nk=a=b\n", "a", "k", "a=b"},
        {"inner blanks", "[namen]\n0=Q.  Plant meier\n", "namen", "0", "Q.  Plant meier"},
        {"no final line break", "[a]\nk=v", "a", "k", "v"},
        {"CR at the very end", "[a]\nk=v\r", "a", "k", "v"},
        {"first key wins", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        {"first section wins", "[a]\nx=1\n[A]\nk=2\n", "a", "k", std::nullopt},
        {"other section", "[a]\nk=1\n[b]\n", "b", "k", std::nullopt},
        {"missing section", "[a]\nk=1\n", "c", "k", std::nullopt},
        {"missing key", "[a]\nk=1\n", "a", "j", std::nullopt},
        {"before any section", "k=1\n[a]\n", "a", "k", std::nullopt},
        {"comment", "[a]\n;k=1\n", "a", "k", std::nullopt},
        {"line without equals", "[a]\nk\n", "a", "k", std::nullopt},
        {"text after the bracket", "[a] ; note\nk=1\n", "a", "k", "1"},
        {"byte order mark", "\xEF\xBB\xBF[general]\nlanguage=de_\n", "general", "language", "de_"},
        {"UTF-8 value", "[namen]\n0=Jos\xC3\xA9\n", "namen", "0", "Jos\xC3\xA9"},
        {"Windows-1252 value", "[namen]\r\n0=Jos\xE9 M\xFCller\r\n", "namen", "0",
         "Jos\xC3\xA9 M\xC3\xBCller"},
        {"empty file", "", "a", "k", std::nullopt},
    };
    for (const Case& c : cases) {
        // Every case parses its own file, and `what` is streamed so that a failure names the case.
        EXPECT_EQ(IniDocument::parse(c.file).value(c.section, c.key), c.value) << c.what;
    }
}

// Parsing and then asking for bytes() gives the input back unchanged. This holds for mixed CR LF
// and LF endings, a lone CR at the end, lines before any section, a byte order mark, quoted values
// with padding, and a non-UTF-8 byte in a comment.
TEST(IniDocument, KeepsEveryByteItDoesNotEdit) {
    // The last file is built with an explicit length of 9 so that its NUL byte is part of the text
    // instead of ending the literal.
    const std::string files[] = {
        "",
        "\n\n",
        "[a]\r\nk=1\r\n; comment \xE9\r\n\r\n[b]\nmixed=endings\r",
        "no section at all\nk=v",
        "\xEF\xBB\xBF[a]\n  k  =  \"v\"  \n",
        std::string("[a]\nk=\0v\n", 9),
    };
    for (const std::string& file : files) {
        EXPECT_EQ(IniDocument::parse(file).bytes(), file);
    }
}

// set() overwrites only the value part of the first matching key line, keeping the key's spelling
// and leading spacing. A new key goes right after the last key line of its section, ahead of any
// blank lines and comments. A new section is appended after one blank line, using the line ending
// the file already uses. A missing final line break is added first.
TEST(IniDocument, WritesInPlaceAfterTheLastKeyOrAtTheEnd) {
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        std::string value;
        std::string after;
    };
    // Values with edge blanks or enclosing quotes are wrapped in double quotes, so reading strips
    // exactly that pair. Each CR and each LF becomes one space, so "one\r\ntwo" gives two spaces.
    // Values are written as UTF-8, even into a file whose other lines are Windows-1252.
    const Case cases[] = {
        {"overwrite", "[general]\nlanguage=nl_\n", "general", "language", "en_",
         "[general]\nlanguage=en_\n"},
        {"overwrite keeps the key's spelling and spacing", "[General]\r\n  Language = nl_  \r\n",
         "general", "language", "en_", "[General]\r\n  Language = en_\r\n"},
        {"overwrite an empty value", "[a]\nk=\nj=2\n", "a", "k", "v", "[a]\nk=v\nj=2\n"},
        {"overwrite the first of two", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
        {"overwrite in the first section of two", "[a]\nk=1\n[A]\nk=2\n", "A", "K", "3",
         "[a]\nk=3\n[A]\nk=2\n"},
        {"new key after the last key", "[a]\nx=1\n\n; note\n[b]\ny=2\n", "a", "z", "3",
         "[a]\nx=1\nz=3\n\n; note\n[b]\ny=2\n"},
        {"new key in an empty section", "[a]\n[b]\ny=2\n", "a", "k", "v", "[a]\nk=v\n[b]\ny=2\n"},
        {"new key in the last section", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
        {"comment is no key", "[a]\n;k=1\n", "a", "k", "2", "[a]\nk=2\n;k=1\n"},
        {"new section", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new section after a blank line", "[a]\nx=1\n\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new section, no final line break", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new section after a CR alone at the end", "[a]\nx=\"1\r", "b", "k", "v",
         "[a]\nx=\"1\r\n\n[b]\nk=v\n"},
        {"new key after a CR alone at the end", "[a]\nx=\"1\r", "a", "k", "v",
         "[a]\nx=\"1\r\nk=v\n"},
        {"new section, CR LF", "; settings\r\n[a]\r\nx=1\r\n", "b", "k", "v",
         "; settings\r\n[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        {"new file", "", "sound", "type", "1", "[sound]\ntype=1\n"},
        {"blanks kept by quotes", "[a]\nk=1\n", "a", "k", " padded ", "[a]\nk=\" padded \"\n"},
        {"quotes kept by quotes", "[a]\nk=1\n", "a", "k", "'x'", "[a]\nk=\"'x'\"\n"},
        {"lone quote as it is", "[a]\nk=1\n", "a", "k", "\"x", "[a]\nk=\"x\n"},
        {"line breaks become spaces", "[a]\nk=1\n", "a", "k", "one\r\ntwo\nthree",
         "[a]\nk=one  two three\n"},
        {"UTF-8 into a Windows-1252 file", "[namen]\r\n0=Jos\xE9\r\n1=x\r\n", "namen", "1",
         "Zo\xC3\xAB", "[namen]\r\n0=Jos\xE9\r\n1=Zo\xC3\xAB\r\n"},
        {"bytes that are no UTF-8 are written as UTF-8", "[namen]\n0=x\n", "namen", "0", "Jos\xE9",
         "[namen]\n0=Jos\xC3\xA9\n"},
    };
    for (const Case& c : cases) {
        // Each case works on a fresh document, so no edit carries over into the next case.
        IniDocument document = IniDocument::parse(c.before);
        document.set(c.section, c.key, c.value);
        EXPECT_EQ(document.bytes(), c.after) << c.what;
    }
}

// Round trip: for values that need quoting or hold '=', ';', '[' or quotes, value() returns
// exactly what set() stored.
TEST(IniDocument, GivesBackWhatWasSet) {
    const std::string values[] = {"",         " ",    "\"",   "''",   "'a'", " a ",
                                  "a\"",      "\"a",  "x=y",  ";c",   "[s]", "\t\"\t",
                                  "\xC3\xBC", "a  b", "\"\"", "\" \""};
    for (const std::string& value : values) {
        // k sits between two other keys, so the test also sees whether an overwrite disturbs its
        // neighbours.
        IniDocument document = IniDocument::parse("[s]\nbefore=1\nk=old\nafter=2\n");
        document.set("s", "k", value);
        EXPECT_EQ(document.value("s", "k"), value) << '[' << value << ']';
        EXPECT_EQ(document.value("s", "before"), "1");
        EXPECT_EQ(document.value("s", "after"), "2");

        // Writing to a section that is not there takes the append path instead of the overwrite
        // path.
        document.set("new", "k", value);
        EXPECT_EQ(document.value("new", "k"), value) << '[' << value << ']';
    }
}

// set() throws std::invalid_argument for any name that a line could not hold and read back as the
// same name. That covers an empty name, ']' or a line break, edge blanks, a key starting with ';'
// or '[' or holding '=', and a section name that is not UTF-8.
TEST(IniDocument, RefusesNamesThatALineCannotHold) {
    struct Case {
        const char* section;
        const char* key;
    };
    const Case cases[] = {
        {"", "k"},   {"a]b", "k"}, {" a", "k"}, {"a\nb", "k"}, {"a", ""},     {"a", "k="},
        {"a", ";k"}, {"a", "[k"},  {"a", "k "}, {"a", "k\r"},  {"\xE9", "k"},
    };
    for (const Case& c : cases) {
        IniDocument document = IniDocument::parse("[a]\nk=1\n");
        EXPECT_THROW(document.set(c.section, c.key, "v"), std::invalid_argument)
            << c.section << '/' << c.key;
        // A refused set leaves the document's bytes exactly as they were.
        EXPECT_EQ(document.bytes(), "[a]\nk=1\n");
    }
}

}  // namespace
