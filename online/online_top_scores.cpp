// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/online_top_scores.h"

#include <QDir>
#include <QFile>

#include "files/bounded_file.h"
#include "online/upload_address.h"
#include "text/text_encoding.h"

namespace scores {

OnlineTopScores::OnlineTopScores() {
    fields_.fill(QStringLiteral("???"));
}

const QString& OnlineTopScores::field(int level) const {
    // level must be 1 to 3; at() throws for anything else instead of reading past the array.
    return fields_.at(level - 1);
}

std::vector<int> OnlineTopScores::applyDownloadedLines(const QStringList& lines) {
    std::vector<int> filled;
    if (lines.size() <= 2) {
        return filled;
    }
    // Stops at the list's end, so a three-line list fills at most levels 1 and 2; an empty line
    // keeps the field's previous text.
    for (int level = 1; level <= kLevels && level < lines.size(); ++level) {
        if (!lines[level].isEmpty()) {
            fields_[level - 1] = lines[level];
            filled.push_back(level);
        }
    }
    return filled;
}

std::vector<int> OnlineTopScores::applyFile(const QString& path) {
    const files::BoundedRead file = files::readBounded(
        QFile::encodeName(path).toStdString(), static_cast<std::size_t>(DownloadLimits{}.maxBytes));
    if (!file.ok()) {
        return {};
    }
    const std::string text = text_encoding::fromUtf8OrWindows1252(file.bytes);
    return applyDownloadedLines(splitLines(QString::fromStdString(text)));
}

std::vector<int> OnlineTopScores::refresh(const std::string& baseAddress,
                                          const QString& programDirectory,
                                          const DownloadLimits& limits) {
    const std::string folder = serverFolder(baseAddress);
    if (folder.empty()) {
        return {};
    }
    const QString path = QDir(programDirectory).filePath(QString::fromLatin1(kFileName));
    // When the download fails nothing is read, so the fields keep their texts even if an older
    // file is still in the folder.
    if (!downloadToFile(QString::fromStdString(folder + kListScript), path, limits)) {
        return {};
    }
    return applyFile(path);
}

QStringList splitLines(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CRLF pairs are joined first; turning lone CRs into breaks before that would make each CRLF
    // two breaks with an empty line between.
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    // Only one empty last line is dropped: "a\n\n" gives "a" and "", and an empty text gives no
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

}  // namespace scores
