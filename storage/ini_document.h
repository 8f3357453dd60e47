// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scores {

// The text of an INI file kept as its lines, each with its own line ending, so that an edit
// changes only what it must and every other byte (comments, blank lines, CR LF or LF endings,
// text in another encoding) stays as it was.
//
// Reading follows the classic private-profile rules: a line "[name]" starts a section, a line
// "key=value" inside a section holds a key, lines starting with ";" are comments and other
// lines are ignored. Names are compared without regard to ASCII letter case and the first
// match wins (the first section of that name, the first key of that name in it). Blanks
// (spaces and tabs) around names and values are trimmed, then one pair of matching quotes
// ("..." or '...') around a value is removed. Names and values that are not valid UTF-8 are
// read as Windows-1252. Values are returned as UTF-8.
class IniDocument {
  public:
    IniDocument() = default;
    static IniDocument parse(std::string_view bytes);

    // The file's bytes: exactly the parsed bytes as long as nothing was set.
    std::string bytes() const;
    bool empty() const { return lines_.empty(); }

    // The value of key in section, or nothing when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Sets key in section to value (UTF-8; bytes that are not valid UTF-8 are taken as
    // Windows-1252). An existing key keeps its line and everything up to its value; a new key
    // goes after the last key of its section; a new section goes at the end, after a blank
    // line. Line breaks in the value become spaces, and a value that reading would change (blanks
    // around it, or quotes at both ends) is written between double quotes, so value() gives
    // back exactly what was set. Throws std::invalid_argument for a section or key name that a
    // file line cannot hold.
    void set(std::string_view section, std::string_view key, std::string_view value);

  private:
    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\r\n" or "\n"; the last line's may also be "\r" or ""
    };

    std::optional<std::size_t> findSection(std::string_view section) const;
    std::string newline() const;

    std::vector<Line> lines_;
};

}  // namespace scores
