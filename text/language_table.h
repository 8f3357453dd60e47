// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Asking for a line the table does not hold. what() is "List index out of bounds (n)".
class LanguageLineMissing : public std::out_of_range {
  public:
    explicit LanguageLineMissing(int line);
    int line() const { return line_; }

  private:
    int line_;
};

// A language file that cannot be opened. what() is "Cannot open file <path>".
class LanguageFileUnreadable : public std::runtime_error {
  public:
    explicit LanguageFileUnreadable(const std::string& path);
};

// The texts of one language by line number, counted from 0. Lines are UTF-8: a file that is not
// valid UTF-8 is read as Windows-1252.
//
// File format: a line ends at CR LF, at LF or at CR; a zero byte ends the text; a final line
// break adds no empty line; the text of a line is kept as it stands (no trimming, no escapes).
class LanguageTable {
  public:
    LanguageTable() = default;

    // A table holding the lines of the given bytes.
    static LanguageTable fromBytes(std::string_view bytes);

    // A language file holds a few kilobytes; of a larger file only the whole lines within the
    // first kMaxFileBytes are read, so that a huge file cannot take the program's memory.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // Replaces the contents by the lines of the file (at most kMaxFileBytes of it). When the file
    // cannot be opened, is not a regular file (a FIFO, a device, a folder) or its read fails, the
    // table is left empty and LanguageFileUnreadable is thrown.
    void load(const std::string& path);
    void loadBytes(std::string_view bytes);

    // The text of line n. Throws LanguageLineMissing when there is no line n.
    const std::string& lineAt(int n) const;

    int lineCount() const { return static_cast<int>(lines_.size()); }

  private:
    std::vector<std::string> lines_;
};

// The lines of a language file's bytes, before any decoding: see LanguageTable.
std::vector<std::string> splitLanguageLines(std::string_view bytes);

}  // namespace shell
