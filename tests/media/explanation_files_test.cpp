// SPDX-License-Identifier: GPL-3.0-or-later
// The level explanations beside the program: each one opens in the reader as formatted text.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cctype>
#include <string>
#include <vector>

#include "media/rtf/rtf_reader.h"

namespace {

// Adjacent literals join here, so BRIXEL_PROGRAM_DIR must be a string literal; the result ends in
// a slash ready for prefix and file.
const QString kProgramDir = QStringLiteral(BRIXEL_PROGRAM_DIR "/");

// One shipped file: a language prefix, the file for a level, that level and the language's word
// for it.
struct Explanation {
    const char* prefix;
    const char* file;
    int level;
    const char* levelWord;  // the word for "level" in the title
};

// The file name, e.g. en_tekst2.rtf, used in failure messages and in the test names.
std::string name(const Explanation& e) {
    return std::string(e.prefix) + e.file;
}

class ExplanationFile : public testing::TestWithParam<Explanation> {};

TEST_P(ExplanationFile, OpensAsFormattedText) {
    const Explanation& e = GetParam();
    QTextDocument doc;
    ASSERT_TRUE(rtf::loadRtfFile(kProgramDir + e.prefix + e.file, doc)) << name(e);
    const QString text = doc.toPlainText();
    // More than 1000 characters, so a file that opens but loses most of its text still fails.
    EXPECT_GT(text.size(), 1000) << name(e);
    // Everything decoded and nothing of the markup left over.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << name(e);
    // A backslash, brace or double asterisk in the text means markup got through undecoded.
    EXPECT_FALSE(text.contains('\\')) << name(e);
    EXPECT_FALSE(text.contains('{')) << name(e);
    EXPECT_FALSE(text.contains("**")) << name(e);

    // The title names the level and stands centred in large type.
    const QTextBlock title = doc.begin();
    // E.g. Niveau 2 for nl_tekst2.rtf; case is ignored.
    EXPECT_TRUE(
        title.text().contains(QString("%1 %2").arg(e.levelWord).arg(e.level), Qt::CaseInsensitive))
        << name(e) << ": " << title.text().toStdString();
    EXPECT_EQ(title.blockFormat().alignment(), Qt::AlignHCenter) << name(e);
    EXPECT_GE(title.begin().fragment().charFormat().fontPointSize(), 14.0) << name(e);

    // Headings, bold words, coloured words and list items are all there.
    int bold = 0;
    int coloured = 0;
    int listItems = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // A list item is a block with a hanging first line, a negative text indent, that holds a
        // tab.
        if (b.blockFormat().textIndent() < 0 && b.text().contains('\t')) {
            ++listItems;
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Counts fragments, not words, so each uniformly formatted run counts once.
            bold += f.fontWeight() == QFont::Bold;
            coloured += f.hasProperty(QTextFormat::ForegroundBrush);
        }
    }
    EXPECT_GE(bold, 5) << name(e);
    EXPECT_GE(coloured, 4) << name(e);
    EXPECT_GE(listItems, 5) << name(e);
}

const char* const kFiles[] = {"tekst.rtf", "tekst2.rtf", "tekst3.rtf"};

// Five languages by three levels gives 15 parameter sets.
std::vector<Explanation> allExplanations() {
    const std::pair<const char*, const char*> languages[] = {
        {"nl_", "niveau"}, {"en_", "level"}, {"de_", "level"}, {"es_", "nivel"}, {"fr_", "niveau"}};
    std::vector<Explanation> out;
    for (const auto& [prefix, word] : languages) {
        for (int level = 1; level <= 3; ++level) {
            out.push_back({prefix, kFiles[level - 1], level, word});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExplanationFile, testing::ValuesIn(allExplanations()),
                         [](const testing::TestParamInfo<Explanation>& info) {
                             // Test names allow only letters, digits and underscores, so
                             // en_tekst2.rtf becomes en_tekst2_rtf.
                             std::string n = name(info.param);
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });

}  // namespace
