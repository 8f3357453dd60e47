// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ini_document.h"

#include <stdexcept>

#include "text/text_encoding.h"

namespace scores {
namespace {

// UTF-8 byte order mark; it is only skipped on the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only space and tab are blanks; other whitespace is kept as text.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only A..Z fold, so non-ASCII letters must match byte for byte.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as stored in the file (UTF-8 or Windows-1252) against a name asked for (UTF-8).
bool sameName(std::string_view stored, std::string_view wanted) {
    // Only the stored name is converted to UTF-8; the wanted name is compared as given.
    const std::string decoded = text_encoding::fromUtf8OrWindows1252(stored);
    if (decoded.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (asciiLower(decoded[i]) != asciiLower(wanted[i])) {
            return false;
        }
    }
    return true;
}

// What one line means; name and valueBegin point into the line's text and are only set for Section
// or Key.
struct LineKind {
    enum { Other, Section, Key } kind = Other;
    std::string_view name;       // raw bytes, trimmed
    std::size_t valueBegin = 0;  // Key: offset of the value's first non-blank byte in the line
};

LineKind classify(std::string_view line, bool firstLine) {
    std::size_t skipped = 0;
    if (firstLine && line.starts_with(kByteOrderMark)) {
        skipped = kByteOrderMark.size();
    }
    const std::string_view rest = line.substr(skipped);
    const std::string_view trimmed = trim(rest);
    LineKind result;
    // Comment and blank lines are tested after trimming, so an indented ";" is still a comment.
    if (trimmed.empty() || trimmed.front() == ';') {
        return result;
    }
    // A section name runs to the first "]", or to the end of the line without one. Because "[" is
    // tested before "=", "[a]=b" is a section line.
    if (trimmed.front() == '[') {
        const std::string_view inside = trimmed.substr(1);
        result.kind = LineKind::Section;
        result.name = trim(inside.substr(0, inside.find(']')));
        return result;
    }
    // The key name is everything before the first "=" in the untrimmed line: for "  Key = val",
    // name is "Key" and value starts at offset 8.
    const std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) {
        return result;
    }
    std::size_t begin = equals + 1;
    while (begin < rest.size() && isBlank(rest[begin])) {
        ++begin;
    }
    result.kind = LineKind::Key;
    result.name = trim(rest.substr(0, equals));
    // Adding the skipped mark makes valueBegin an offset into the whole line text, which set
    // resizes to.
    result.valueBegin = skipped + begin;
    return result;
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void checkSectionName(std::string_view name) {
    // Each rule keeps a set name readable back by findSection: surrounding blanks would be trimmed
    // away, a "]" would end the name early, and a line break would split the line.
    if (name.empty() || trim(name).size() != name.size() || hasLineBreak(name) ||
        name.find(']') != std::string_view::npos || !text_encoding::isValidUtf8(name)) {
        throw std::invalid_argument("settings section name cannot be stored: " + std::string(name));
    }
}

void checkKeyName(std::string_view name) {
    // A "=" would move the split point, a leading "[" would make the line a section, and a leading
    // ";" would make it a comment.
    if (name.empty() || trim(name).size() != name.size() || hasLineBreak(name) ||
        name.find('=') != std::string_view::npos || name.front() == '[' || name.front() == ';' ||
        !text_encoding::isValidUtf8(name)) {
        throw std::invalid_argument("settings key name cannot be stored: " + std::string(name));
    }
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// The bytes after "key=" that read back as value.
std::string storedForm(std::string_view value) {
    // The value is converted to UTF-8 first, so the quote checks work on the text that reading
    // returns.
    std::string text = text_encoding::fromUtf8OrWindows1252(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    // " a" is written as "\" a\"", and 'x' as "\"'x'\"": reading removes only the outer double
    // quotes, giving back the original.
    const bool changedByReading =
        trim(text).size() != text.size() ||
        (text.size() >= 2 && isQuote(text.front()) && text.front() == text.back());
    if (changedByReading) {
        return '"' + text + '"';
    }
    return text;
}

// Gives a line an ending before another line goes after it. A CR alone, which can only end the
// last line, would join the next line's ending, so it becomes CR LF.
void endLine(std::string& ending, const std::string& eol) {
    // A last line without an ending gets the document's newline.
    if (ending.empty()) {
        ending = eol;
    } else if (ending == "\r") {
        ending = "\r\n";
    }
}

std::string readValue(std::string_view stored) {
    // One pair of matching quotes is stripped after trimming; the text inside is kept as is,
    // blanks included.
    stored = trim(stored);
    if (stored.size() >= 2 && isQuote(stored.front()) && stored.front() == stored.back()) {
        stored = stored.substr(1, stored.size() - 2);
    }
    return text_encoding::fromUtf8OrWindows1252(stored);
}

}  // namespace

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument document;
    // Lines are split at LF only. A CR directly before an LF goes into the ending, and a lone CR
    // elsewhere stays in the text. "a\r\nb" gives ("a", "\r\n") and ("b", ""). Empty input gives
    // no lines.
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = std::string(bytes);
            bytes = {};
            // Only the final line can end in a bare CR.
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.ending.push_back('\r');
            }
        } else {
            std::size_t end = lf;
            if (end > 0 && bytes[end - 1] == '\r') {
                --end;
            }
            line.text = std::string(bytes.substr(0, end));
            line.ending = std::string(bytes.substr(end, lf + 1 - end));
            bytes.remove_prefix(lf + 1);
        }
        document.lines_.push_back(std::move(line));
    }
    return document;
}

std::string IniDocument::bytes() const {
    // Joining each text with its own ending reproduces the parsed bytes exactly.
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<std::size_t> IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The first line is flagged so that classify can skip a byte order mark.
        const LineKind kind = classify(lines_[i].text, i == 0);
        if (kind.kind == LineKind::Section && sameName(kind.name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        return std::nullopt;
    }
    // The scan stops at the next section header, so a key belonging to a later section with the
    // same name is never found.
    for (std::size_t i = *header + 1; i < lines_.size(); ++i) {
        const LineKind kind = classify(lines_[i].text, false);
        if (kind.kind == LineKind::Section) {
            break;
        }
        if (kind.kind == LineKind::Key && sameName(kind.name, key)) {
            return readValue(std::string_view(lines_[i].text).substr(kind.valueBegin));
        }
    }
    return std::nullopt;
}

std::string IniDocument::newline() const {
    // The first line that has any ending decides: CR LF keeps CR LF, and LF or a lone CR gives LF.
    // A document without endings uses LF.
    for (const Line& line : lines_) {
        if (line.ending == "\r\n") {
            return line.ending;
        }
        if (!line.ending.empty()) {
            return "\n";
        }
    }
    return "\n";
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // All checks run before any line changes, so a throw leaves the document as it was.
    checkSectionName(section);
    checkKeyName(key);
    const std::string stored = storedForm(value);
    const std::string eol = newline();

    const std::optional<std::size_t> header = findSection(section);
    if (!header) {
        if (!lines_.empty()) {
            endLine(lines_.back().ending, eol);
            // A blank separator line is added only when the last line is not already blank.
            if (!trim(lines_.back().text).empty()) {
                lines_.push_back({"", eol});
            }
        }
        lines_.push_back({'[' + std::string(section) + ']', eol});
        lines_.push_back({std::string(key) + '=' + stored, eol});
        return;
    }

    // Starting at the header puts a key into a section with no keys directly after its header
    // line. Comments or blank lines that follow the last key stay after the new key.
    std::size_t lastKey = *header;
    for (std::size_t i = *header + 1; i < lines_.size(); ++i) {
        const LineKind kind = classify(lines_[i].text, false);
        if (kind.kind == LineKind::Section) {
            break;
        }
        if (kind.kind == LineKind::Key) {
            if (sameName(kind.name, key)) {
                // Keeps the key, "=" and the blanks before the value, and leaves the line ending
                // untouched.
                lines_[i].text.resize(kind.valueBegin);
                lines_[i].text += stored;
                return;
            }
            lastKey = i;
        }
    }
    // Needed when the last key is the document's final line and may have no ending, or only a bare
    // CR.
    endLine(lines_[lastKey].ending, eol);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey) + 1,
                  Line{std::string(key) + '=' + stored, eol});
}

}  // namespace scores
