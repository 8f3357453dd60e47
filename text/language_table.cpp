// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/language_table.h"

#include "files/bounded_file.h"
#include "text/text_encoding.h"

namespace shell {

LanguageLineMissing::LanguageLineMissing(int line)
    : std::out_of_range("List index out of bounds (" + std::to_string(line) + ")"), line_(line) {}

LanguageFileUnreadable::LanguageFileUnreadable(const std::string& path)
    : std::runtime_error("Cannot open file " + path) {}

// One pass over the bytes: at each CR or LF the text since the previous break becomes a line, and
// CR directly followed by LF counts as a single break.
std::vector<std::string> splitLanguageLines(std::string_view bytes) {
    // Callers outside LanguageTable get the same zero-byte rule as loadBytes.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
        bytes = bytes.substr(0, zero);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(bytes.substr(start, i - start));
        ++i;
        // Example: "a\r\nb\n\nc" gives "a", "b", "", "c"; the CR LF pair makes one break, while
        // two LFs in a row leave an empty line between them.
        if (c == '\r' && i < bytes.size() && bytes[i] == '\n') {
            ++i;
        }
        start = i;
    }
    // Only text after the last break is added here, so bytes ending in a break add no empty line,
    // and empty input gives no lines.
    if (start < bytes.size()) {
        lines.emplace_back(bytes.substr(start));
    }
    return lines;
}

LanguageTable LanguageTable::fromBytes(std::string_view bytes) {
    LanguageTable table;
    table.loadBytes(bytes);
    return table;
}

void LanguageTable::loadBytes(std::string_view bytes) {
    // The cut comes before decoding, so bytes after a zero byte never decide whether the text is
    // read as UTF-8 or as Windows-1252.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
        bytes = bytes.substr(0, zero);
    }
    // Line breaks are single ASCII bytes in both encodings, so decoding first keeps them.
    lines_ = splitLanguageLines(text_encoding::fromUtf8OrWindows1252(bytes));
}

void LanguageTable::load(const std::string& path) {
    // Clearing first is what leaves the table empty when the throw below ends the load.
    lines_.clear();
    files::BoundedRead file = files::readBounded(path, kMaxFileBytes);
    if (file.status == files::ReadStatus::TooLarge) {
        // Too large: keep the whole lines of the first kMaxFileBytes bytes.
        const std::size_t lastBreak = file.bytes.find_last_of("\r\n");
        // Dropping what follows the last CR or LF keeps a line cut in half by the limit out of the
        // table; with no break at all, nothing is kept.
        file.bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    } else if (!file.ok()) {
        throw LanguageFileUnreadable(path);
    }
    loadBytes(file.bytes);
}

const std::string& LanguageTable::lineAt(int n) const {
    // Negative n is rejected here too, before the cast to size_t would turn it into a huge index.
    if (n < 0 || n >= lineCount()) {
        throw LanguageLineMissing(n);
    }
    return lines_[static_cast<std::size_t>(n)];
}

}  // namespace shell
