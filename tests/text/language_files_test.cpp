// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped language files, as the program finds them beside itself: complete, readable and
// written for the places where their lines are shown.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <string>

#include "text/text_encoding.h"

namespace {

const QString kProgramDir = QStringLiteral(BRIXEL_PROGRAM_DIR "/");
const char* const kPrefixes[] = {"nl_", "en_", "de_", "es_", "fr_"};

// Lines the program shows; 0, 2 and 3 are never read.
bool isShown(int line) {
    return line == 1 || (line >= 4 && line <= 53);
}

// Captions that carry an access key: the menu items highscore1 and uitleg1.
const std::set<int> kAccessKeyLines = {44, 45};

// Lines joined behind something else (a number, a name or another line).
const std::set<int> kAppendedAfterText = {14, 18, 34, 35, 49, 52};

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

// The file's lines: each ends at CR LF, LF or CR; a zero byte ends the text; a final line break
// adds no empty line.
QStringList linesOf(const QByteArray& bytes) {
    QByteArray text = bytes;
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) {
        text.truncate(zero);
    }
    const QString decoded = QString::fromStdString(
        text_encoding::fromUtf8OrWindows1252(std::string_view(text.constData(), text.size())));
    QStringList lines;
    QString current;
    bool open = false;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded[i];
        if (c == '\r' || c == '\n') {
            lines << current;
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
            open = true;
        }
    }
    if (open) {
        lines << current;
    }
    return lines;
}

QStringList languageFile(const char* prefix) {
    return linesOf(readBytes(kProgramDir + prefix + "lang.txt"));
}

// The letter after the single '&' of a caption, lower case; 0 when there is none.
QChar accessKey(const QString& caption) {
    const qsizetype at = caption.indexOf('&');
    if (at < 0 || at + 1 >= caption.size()) {
        return QChar();
    }
    return caption[at + 1].toLower();
}

class LanguageFile : public testing::TestWithParam<const char*> {};

TEST_P(LanguageFile, IsValidUtf8WithEveryLineTheProgramReads) {
    const QByteArray bytes = readBytes(kProgramDir + GetParam() + "lang.txt");
    EXPECT_TRUE(text_encoding::isValidUtf8(std::string_view(bytes.constData(), bytes.size())));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"))
        << "a byte-order mark would become part of line 0";
    EXPECT_FALSE(bytes.contains('\0'));
    const QStringList lines = languageFile(GetParam());
    ASSERT_GE(lines.size(), 54);
    for (int n = 0; n < 54; ++n) {
        const QString& line = lines[n];
        if (isShown(n)) {
            EXPECT_FALSE(line.trimmed().isEmpty()) << GetParam() << " line " << n;
        }
        for (const QChar c : line) {
            EXPECT_TRUE(c.isPrint() || c == QChar(0x00A0))
                << GetParam() << " line " << n << " holds a control character";
        }
    }
}

TEST_P(LanguageFile, AccessKeysOnlyOnTheMenuCaptionsAndUnambiguous) {
    const QStringList lines = languageFile(GetParam());
    ASSERT_GE(lines.size(), 54);
    // The fixed menu captions "S&ound", " &Level", "Lan&guage" and "  &About.." take these.
    std::set<QChar> taken = {'o', 'l', 'g', 'a'};
    for (int n = 1; n < 54; ++n) {
        const int ampersands = static_cast<int>(lines[n].count('&'));
        if (kAccessKeyLines.count(n)) {
            ASSERT_EQ(ampersands, 1) << GetParam() << " line " << n;
            const QChar key = accessKey(lines[n]);
            EXPECT_TRUE(key.isLetter()) << GetParam() << " line " << n;
            EXPECT_TRUE(taken.insert(key).second)
                << GetParam() << " line " << n << ": access key " << QString(key).toStdString()
                << " is already used in the menu bar";
        } else if (isShown(n)) {
            EXPECT_EQ(ampersands, 0) << GetParam() << " line " << n;
        }
    }
}

TEST_P(LanguageFile, PiecesJoinIntoTheirSentences) {
    const QStringList l = languageFile(GetParam());
    ASSERT_GE(l.size(), 54);
    // Generation titles: generation 1 shows "2" + line 8, generation 3 shows line 9.
    EXPECT_FALSE(l[8].at(0).isDigit()) << GetParam();
    EXPECT_EQ(l[9], "4" + l[8]) << GetParam() << ": the numbered titles differ in form";
    EXPECT_TRUE(l[33].startsWith('1')) << GetParam();
    EXPECT_NE(l[10], l[9]);
    // Line 17 + number + line 18, line 16 + "163.20, var: 7.45": the number stands apart.
    EXPECT_TRUE(l[16].endsWith(' ')) << GetParam();
    EXPECT_TRUE(l[17].endsWith(' ')) << GetParam();
    EXPECT_TRUE(l[18].startsWith(' ')) << GetParam();
    // Lines 14 and 52 follow line 13; 34 follows a name; 35 and 49 follow a count.
    for (const int n : kAppendedAfterText) {
        EXPECT_TRUE(l[n].startsWith(' ')) << GetParam() << " line " << n;
        EXPECT_FALSE(l[n].startsWith("  ")) << GetParam() << " line " << n;
    }
    for (const int n : {13, 16, 17}) {
        EXPECT_FALSE(l[n].startsWith(' ')) << GetParam() << " line " << n;
    }
    // The short explanation's steps are numbered 1 to 4.
    for (int step = 1; step <= 4; ++step) {
        EXPECT_TRUE(l[36 + step].startsWith(QString::number(step) + ". "))
            << GetParam() << " line " << 36 + step;
    }
    // The close question asks.
    EXPECT_TRUE(l[41].endsWith('?')) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFile, testing::ValuesIn(kPrefixes));

TEST(LanguageFiles, TheDutchFileKeepsTheWindowLayoutTexts) {
    const QStringList nl = languageFile("nl_");
    ASSERT_GE(nl.size(), 54);
    const std::map<int, QString> layout = {
        {4, "volgende generatie"},
        {5, "Druk op Start om te beginnen"},
        {42, "Gebruik de geselecteerde planten voor de volgende generatie"},
        {43, "Wis selectie"},
        {44, "&Scorelijst"},
        {45, "  &Uitleg in 't kort..    "},
        {46, "Plantlengte"},
        {47, "Max. lengte ras:"},
        {48, "Selecteer alles"},
        {53,
         ">> klik hier en stuur je hoogste score (>10.000) op naar onze topscore lijst op "
         "internet !"},
    };
    for (const auto& [line, text] : layout) {
        EXPECT_EQ(nl[line], text) << "line " << line;
    }
}

TEST(LanguageFiles, EveryLanguageSaysSomethingOfItsOwn) {
    // A line copied untranslated from another language is a slip; only a few lines may agree.
    std::map<std::string, QStringList> files;
    for (const char* p : kPrefixes) {
        files[p] = languageFile(p);
        ASSERT_GE(files[p].size(), 54);
    }
    for (const char* a : kPrefixes) {
        for (const char* b : kPrefixes) {
            if (std::string(a) >= b) {
                continue;
            }
            QStringList same;
            for (int n = 4; n < 54; ++n) {
                if (files[a][n] == files[b][n]) {
                    same << QString::number(n);
                }
            }
            // Only the generation-4 title ("Hybriden" in Dutch and German) may agree.
            EXPECT_LE(same.size(), 1)
                << a << " and " << b << " agree on lines " << same.join(", ").toStdString();
        }
    }
}

}  // namespace
