// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/online_top_scores.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using scores::OnlineTopScores;

// One text per level, compared field by field so a mismatch names the level.
struct Fields {
    std::string level1, level2, level3;
};

Fields fieldsOf(const OnlineTopScores& model) {
    return {model.field(1).toStdString(), model.field(2).toStdString(),
            model.field(3).toStdString()};
}

void expectFields(const OnlineTopScores& model, const Fields& expected, const std::string& why) {
    const Fields got = fieldsOf(model);
    EXPECT_EQ(got.level1, expected.level1) << why;
    EXPECT_EQ(got.level2, expected.level2) << why;
    EXPECT_EQ(got.level3, expected.level3) << why;
}

TEST(OnlineTopScores, StartsWithQuestionMarks) {
    expectFields(OnlineTopScores(), {"???", "???", "???"}, "new");
}

TEST(OnlineTopScores, FillsLinesOneToThreeWhenPresentAndNotEmpty) {
    struct Case {
        QStringList lines;
        Fields fields;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {{"top", "a", "b", "c"}, {"a", "b", "c"}, {1, 2, 3}},
        {{"top", "a", "b"}, {"a", "b", "???"}, {1, 2}},  // three lines: level 3 untouched
        {{"top", "a", "", "c"}, {"a", "???", "c"}, {1, 3}},
        {{"top", "", "", ""}, {"???", "???", "???"}, {}},
        {{"top", "a"}, {"???", "???", "???"}, {}},  // two lines or fewer: nothing
        {{"top"}, {"???", "???", "???"}, {}},
        {{}, {"???", "???", "???"}, {}},
        {{"", "a", "b", "c", "d", "e"}, {"a", "b", "c"}, {1, 2, 3}},  // line 0 and 4+ unused
        {{"top", " ", "b c", "\xC3\xA9"}, {" ", "b c", "\xC3\xA9"}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        OnlineTopScores model;
        EXPECT_EQ(model.applyDownloadedLines(c.lines), c.filled) << c.lines.join("|").toStdString();
        expectFields(model, c.fields, c.lines.join("|").toStdString());
    }
}

TEST(OnlineTopScores, UnfilledFieldsKeepTheTextOfAnEarlierList) {
    OnlineTopScores model;
    model.applyDownloadedLines({"top", "a1", "a2", "a3"});
    model.applyDownloadedLines({"top", "", "b2"});
    expectFields(model, {"a1", "b2", "a3"}, "second list");
    model.applyDownloadedLines({"top"});
    expectFields(model, {"a1", "b2", "a3"}, "short list");
}

TEST(OnlineTopScores, SplitsLinesOfEveryStyle) {
    // \n, \r\n and a lone \r all end a line, and a final terminator adds no empty line. In "a\n\n"
    // the second newline ends an empty line, and empty input gives no lines at all.
    EXPECT_EQ(scores::splitLines("a\nb\n"), QStringList({"a", "b"}));
    EXPECT_EQ(scores::splitLines("a\r\nb\r\n\r\nc"), QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(scores::splitLines("a\rb"), QStringList({"a", "b"}));
    EXPECT_EQ(scores::splitLines("a\n\n"), QStringList({"a", ""}));
    EXPECT_EQ(scores::splitLines(""), QStringList());
}

TEST(OnlineTopScores, ReadsTheFileAsUtf8OrWindows1252) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("thehighscore.txt");
    struct Case {
        QByteArray bytes;
        Fields fields;
    };
    const Case cases[] = {
        {"top\r\n100  Zo\xC3\xAB  80  1-1-2024\r\n\r\n300  x  90  3-3-2024\r\n",
         {"100  Zo\xC3\xAB  80  1-1-2024", "???", "300  x  90  3-3-2024"}},
        {"top\nJos\xE9\nM\xFCller\n", {"Jos\xC3\xA9", "M\xC3\xBCller", "???"}},
    };
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        OnlineTopScores model;
        model.applyFile(path);
        expectFields(model, c.fields, c.bytes.toStdString());
    }
    OnlineTopScores model;
    // A file that does not exist fills no level.
    EXPECT_TRUE(model.applyFile(dir.filePath("missing.txt")).empty());
}

}  // namespace
