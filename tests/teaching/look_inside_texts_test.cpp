// SPDX-License-Identifier: GPL-3.0-or-later
// The language lines of looking inside a plant, in every shipped language.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "teaching/look_inside_texts.h"
#include "text/language_table.h"

namespace {

// The block runs from offset 0 to kSetAtStart, taken as its last line, so it holds kSetAtStart + 1
// lines.
constexpr int kLines = shell::look_inside_line::kSetAtStart + 1;

QString lineOf(const shell::LanguageTable& table, int offset) {
    return QString::fromStdString(table.lineAt(shell::kLookInsideFirstLine + offset));
}

// A set of the %digit markers, so order and repeats do not count: "%1 of %1" and "%1" give the
// same set. Only one digit is read, so "%10" counts as "%1".
QSet<QString> placeholders(const QString& text) {
    QSet<QString> found;
    static const QRegularExpression kPlaceholder(QStringLiteral("%[0-9]"));
    for (const auto& m : kPlaceholder.globalMatch(text)) {
        found.insert(m.captured());
    }
    return found;
}

// Every language has the whole block, translated, with the same numbers to fill in as English.
TEST(LookInsideTexts, EveryLanguageHasTheBlockWithTheSamePlaceholders) {
    shell::LanguageTable english;
    english.load(BRIXEL_PROGRAM_DIR "/en_lang.txt");
    // If English itself lacks the block, nothing else can be compared, so the test stops here.
    ASSERT_GE(english.lineCount(), shell::kLookInsideFirstLine + kLines);
    for (const char* prefix : {"nl_", "de_", "fr_", "es_"}) {
        shell::LanguageTable table;
        table.load(std::string(BRIXEL_PROGRAM_DIR "/") + prefix + "lang.txt");
        ASSERT_GE(table.lineCount(), shell::kLookInsideFirstLine + kLines) << prefix;
        // Counts lines left exactly as in English; even one fails the language after its loop.
        int same = 0;
        for (int offset = 0; offset < kLines; ++offset) {
            const QString line = lineOf(table, offset);
            EXPECT_FALSE(line.trimmed().isEmpty()) << prefix << " +" << offset;
            EXPECT_EQ(placeholders(line), placeholders(lineOf(english, offset)))
                << prefix << " +" << offset << ": " << line.toStdString();
            same += line == lineOf(english, offset) ? 1 : 0;
        }
        EXPECT_EQ(same, 0) << prefix << " copies English lines";
    }
}

}  // namespace
