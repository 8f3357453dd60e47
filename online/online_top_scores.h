// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "online/download_to_file.h"

namespace scores {

// The texts of the three online top-score fields (levels 1 to 3) and how a downloaded list
// fills them. The texts start as "???" and keep whatever they were last given for the whole
// run: a failed or short download changes nothing.
class OnlineTopScores {
  public:
    static constexpr int kLevels = 3;
    static constexpr const char* kFileName = "thehighscore.txt";
    static constexpr const char* kListScript = "thehighscore.php";

    OnlineTopScores();

    // The text of the field for level 1..3.
    const QString& field(int level) const;

    // The list's lines counted from 0: with more than 2 lines, line 1..3, when present and not
    // empty, becomes the text of level 1..3. Returns the levels filled, in order.
    std::vector<int> applyDownloadedLines(const QStringList& lines);

    // Reads a downloaded list (UTF-8, or Windows-1252 when not valid UTF-8) and applies its
    // lines; a file that cannot be read, is not a regular file or holds more than a download
    // may (DownloadLimits::maxBytes) fills nothing.
    std::vector<int> applyFile(const QString& path);

    // Downloads the list of the server at baseAddress into programDirectory +
    // "thehighscore.txt" and applies it when the download worked. No server set: nothing.
    std::vector<int> refresh(const std::string& baseAddress, const QString& programDirectory,
                             const DownloadLimits& limits = {});

  private:
    std::array<QString, kLevels> fields_;
};

// A text file's lines: split at "\n", "\r\n" or "\r"; a final line break ends the last line
// rather than starting an empty one.
QStringList splitLines(const QString& text);

}  // namespace scores
