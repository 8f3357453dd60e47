// SPDX-License-Identifier: GPL-3.0-or-later
// The teaching tools in the main window: the class challenge code from the Level menu, a game
// with a code that the high-score dialog, the upload and a language change leave alone, the
// statistics window beside the game and the export of a game as CSV.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <sstream>

#include "breeder_picks.h"
#include "field_description.h"
#include "online/challenge_code.h"
#include "support/modal_answerer.h"
#include "teaching/pupil_texts.h"
#include "teaching/score_reasons.h"
#include "teaching/statistics_chart.h"
#include "teaching/statistics_window.h"
#include "teaching/teaching_texts.h"
#include "teaching/teaching_tools.h"
#include "window/main_window_fixture.h"

namespace {

using game_testing::describeField;
using game_testing::tallestInFlower;
using testing_support::ModalAnswerer;
using namespace window_testing;
using shell::TeachingText;

std::string added(const ProgramFolder& folder, const char* prefix, TeachingText text) {
    shell::LanguageTable table;
    table.load(folder.file(QString::fromLatin1(prefix) + QStringLiteral("lang.txt")).toStdString());
    return table.lineAt(shell::teachingLine(text));
}

// Answers the code dialog with the given texts in turn (then cancels), everything else as
// answerAll does.
std::function<void(QWidget*)> answerCodes(Shown& shown, std::vector<QString> codes) {
    auto others = answerAll(shown);
    auto left = std::make_shared<std::vector<QString>>(std::move(codes));
    return [&shown, others, left](QWidget* modal) {
        if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
            shown.boxes.push_back("code? " + dialog->labelText().toStdString());
            if (left->empty()) {
                dialog->reject();
                return;
            }
            dialog->setTextValue(left->front());
            left->erase(left->begin());
            dialog->accept();
        } else {
            others(modal);
        }
    };
}

TEST(ChallengeCode, IsAskedInTheLevelMenuCheckedAndKeptInTheSettingsFile) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(
        answerCodes(shown, {QStringLiteral("class-7"), QStringLiteral(" class7 ")}));
    Window w(folder);
    auto& tools = w.form->teaching();
    EXPECT_EQ(tools.challengeItem()->text().toStdString(),
              added(folder, "en_", TeachingText::ChallengeItem));
    EXPECT_TRUE(w.c().Level1->actions().contains(tools.challengeItem()));

    tools.challengeItem()->trigger();
    ASSERT_EQ(shown.boxes.size(), 3u);
    EXPECT_EQ(shown.boxes[1], "Error: " + added(folder, "en_", TeachingText::ChallengeInvalid));
    EXPECT_EQ(tools.challengeCode(), "CLASS7");
    EXPECT_EQ(w.form->settings().readText("general", "challenge", ""), "CLASS7");

    // The next run finds it; an empty code clears it.
    w.form.reset();
    Window again(folder);
    EXPECT_EQ(again.form->teaching().challengeCode(), "CLASS7");
    EXPECT_TRUE(again.form->teaching().setChallengeCode(QStringLiteral("")));
    EXPECT_EQ(again.form->settings().readText("general", "challenge", "?"), "");
}

TEST(ChallengeCode, AStoredValueThatIsNoCodeCountsAsNone) {
    ProgramFolder folder;
    folder.writeSettings("[general]\nchallenge=not a code!\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    EXPECT_EQ(w.form->teaching().challengeCode(), "");
}

// The golden game of the code "class7" (the game layer pins the same game): clicked through
// the window, with the high-score dialog, the upload and a language change in the middle.
TEST(ChallengeCode, TheGameOfACodeIsTheSameWhateverHappensBesideIt) {
    ProgramFolder folder;
    folder.writeSettings("[general]\nchallenge=class7\n[online]\naddress=http://127.0.0.1:9/\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto& session = w.form->session();

    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    const std::string label = added(folder, "en_", TeachingText::ChallengeLabel);
    EXPECT_EQ(w.c().Panel3->text().toStdString(), label + "CLASS7");
    EXPECT_NE(w.form->windowTitle().toStdString().find(label + "CLASS7"), std::string::npos);
    EXPECT_FALSE(w.form->teaching().challengeItem()->isEnabled()) << "not during a game";
    EXPECT_EQ(describeField(session, 0),
              "A:151r B:155r C:165r D:106g E:162r F:127r G:177r H:179r I:159r J:139r K:157g "
              "L:98g M:141g N:171r O:135r P:138r Q:143r R:150r S:127r T:156g");

    int step = 0;
    for (const std::size_t keep : {3u, 2u, 2u, 2u}) {
        for (const int slot : tallestInFlower(session, keep)) {
            clickField(w, 25 * slot);
        }
        if (step == 1) {
            // The high-score list and its upload, which draws four letters of its own. Row 1
            // is still the list's default row, of no code: none is sent.
            w.c().highscore1->trigger();
            auto* scoreform = w.form->findChild<scores::Tscoreform*>();
            ASSERT_NE(scoreform, nullptr);
            emit scoreform->onlinelabelClicked();
            ASSERT_EQ(w.browser.opened.size(), 1);
            EXPECT_FALSE(w.browser.opened[0].contains(QStringLiteral("code=")))
                << w.browser.opened[0].toStdString();
        }
        if (step == 2) {
            w.c().Deutsch->trigger();  // the start-up sequence again
        }
        QTest::mouseClick(w.c().advance, Qt::LeftButton);
        ++step;
    }
    ASSERT_EQ(session.generation(), 5);
    EXPECT_EQ(describeField(session, 4),
              "H-1:194r H-2:202r H-3:188r H-4:186r H-5:192r H-6:204r H-7:191r H-8:200r H-9:195r "
              "H-10:198r H-11:199r H-12:187r H-13:205r H-14:201r H-15:190r H-16:197r H-17:204r "
              "H-18:202r H-19:201r H-20:187r");
    EXPECT_EQ(session.score(), 12019);
    // The game entered the list at row 1 with its code, and the upload of row 1 carries it.
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    emit scoreform->onlinelabelClicked();
    ASSERT_EQ(w.browser.opened.size(), 2);
    EXPECT_TRUE(w.browser.opened[1].endsWith(QStringLiteral("&code=CLASS7")))
        << w.browser.opened[1].toStdString();
    EXPECT_EQ(w.form->settings().readText("challenge", "0", ""), "CLASS7");

    // The next game with the code starts from the same field.
    QTest::mouseClick(w.c().advance, Qt::LeftButton);  // closes the ended game
    EXPECT_TRUE(w.form->teaching().challengeItem()->isEnabled());
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    EXPECT_EQ(describeField(session, 0).substr(0, 20), "A:151r B:155r C:165r");
}

TEST(ChallengeCode, WithoutACodeEveryStartIsAFieldOfItsOwn) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto& session = w.form->session();
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    const std::string first = describeField(session, 0);
    EXPECT_EQ(w.c().Panel3->text(), QString()) << "no code to show";
    EXPECT_EQ(w.form->windowTitle().toStdString(), "Tester" + w.line(34));
    session.resetGame();
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    EXPECT_NE(describeField(session, 0), first) << "the source runs on; nothing re-seeds it";
}

// Games after a cleared code come from the clock again, not from the rest of the code's
// sequence: two players who cleared the same code get fields of their own.
TEST(ChallengeCode, AClearedCodeReturnsTheGamesToTheClock) {
    std::vector<std::string> afterClearing;
    for (int player = 0; player < 2; ++player) {
        ProgramFolder folder;
        Shown shown;
        ModalAnswerer answerer(answerAll(shown));
        Window w(folder);
        auto& session = w.form->session();
        ASSERT_TRUE(w.form->teaching().setChallengeCode(QStringLiteral("abc")));
        QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
        session.resetGame();
        ASSERT_TRUE(w.form->teaching().setChallengeCode(QString()));
        QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
        afterClearing.push_back(describeField(session, 0));
    }
    EXPECT_NE(afterClearing[0], afterClearing[1]);
}

// R/S is shown for the steps of selfing only: the cross joins two plants, and its R/S (12.90 in
// one game) is no heritability.
TEST(Statistics, RealisedHeritabilityIsShownForTheSelfingStepsOnly) {
    struct Case {
        int generation;
        std::optional<double> ratio;
        const char* shown;
    };
    for (const Case& c : {Case{0, 0.5, "0.50"}, Case{2, 1.25, "1.25"}, Case{3, 12.9, "–"},
                          Case{1, std::nullopt, "–"}}) {
        game::GenerationStatistics s;
        s.generation = c.generation;
        s.step.emplace();
        s.step->realisedHeritability = c.ratio;
        EXPECT_EQ(shell::shownRealisedHeritability(s).toStdString(), c.shown) << c.generation;
    }
    game::GenerationStatistics last;
    last.generation = 4;
    EXPECT_EQ(shell::shownRealisedHeritability(last).toStdString(), "–");
}

TEST(Statistics, AWindowBesideTheGameThatFollowsEveryStep) {
    ProgramFolder folder;
    folder.writeSettings("[general]\nchallenge=class7\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto& session = w.form->session();
    auto& tools = w.form->teaching();
    tools.statisticsItem()->trigger();
    shell::StatisticsWindow* window = tools.statisticsWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(window->chart()->statistics().empty());

    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    ASSERT_EQ(window->chart()->statistics().size(), 1u);
    for (const int slot : tallestInFlower(session, 3)) {
        clickField(w, 25 * slot);
    }
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    const auto& s = window->chart()->statistics();
    ASSERT_EQ(s.size(), 2u);
    ASSERT_TRUE(s[0].step);
    EXPECT_EQ(s[0].step->selectedCount, 3);
    EXPECT_DOUBLE_EQ(s[1].meanLength, session.meanLength());
    EXPECT_EQ(window->windowTitle().toStdString(),
              added(folder, "en_", TeachingText::StatisticsTitle));

    // Drawn at 100 % and at 200 %: the bars in the flower colours, the mean in its blue.
    for (const qreal ratio : {1.0, 2.0}) {
        const QSize size = window->chart()->sizeHint();
        QImage image(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            window->chart()->paint(painter, QRect(QPoint(0, 0), size));
        }
        int red = 0;
        int green = 0;
        int blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c == QColor(255, 0, 0);
                green += c == QColor(0, 128, 0);
                blue += c == QColor(0, 70, 160);
            }
        }
        EXPECT_GT(red, 100 * ratio * ratio) << ratio;
        EXPECT_GT(green, 20 * ratio * ratio) << ratio;
        EXPECT_GT(blue, 10 * ratio * ratio) << ratio;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "the whole surface is painted";
    }

    // A language change re-titles it.
    w.c().Deutsch->trigger();
    EXPECT_EQ(window->windowTitle().toStdString(),
              added(folder, "de_", TeachingText::StatisticsTitle));
    EXPECT_EQ(tools.saveCsvItem()->text().toStdString(),
              added(folder, "de_", TeachingText::SaveCsvItem));
}

TEST(SaveCsv, WritesTheGameAndReportsARefusedWriteWithItsPath) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto& tools = w.form->teaching();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("game.csv"));

    EXPECT_FALSE(tools.saveCsvTo(path));
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0], "Information: " + added(folder, "en_", TeachingText::NothingToSave));
    EXPECT_FALSE(QFile::exists(path));

    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    ASSERT_TRUE(tools.saveCsvTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.startsWith("generation,slot,name,parents,selected,length,colour,defects,"));
    EXPECT_EQ(bytes.count("\r\n"), 21);
    EXPECT_NE(bytes.indexOf("\r\n0,1,A,founder,no,"), -1);

    // A file without write permission is kept as it is, and the box names it.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    shown.boxes.clear();
    EXPECT_FALSE(tools.saveCsvTo(path));
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_NE(
        shown.boxes[0].find(added(folder, "en_", TeachingText::SaveRefused) + path.toStdString()),
        std::string::npos)
        << shown.boxes[0];
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);

    // So is a folder that does not exist.
    shown.boxes.clear();
    const QString nowhere = out.filePath(QStringLiteral("missing/game.csv"));
    EXPECT_FALSE(tools.saveCsvTo(nowhere));
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_NE(shown.boxes[0].find(nowhere.toStdString()), std::string::npos);
}

TEST(TeachingTexts, EveryLanguageHasTheBlockTranslated) {
    ProgramFolder folder;
    const char* prefixes[] = {"nl_", "en_", "de_", "es_", "fr_"};
    const int count = static_cast<int>(TeachingText::Saved) + 1;
    for (const char* prefix : prefixes) {
        shell::LanguageTable table;
        table.load(
            folder.file(QString::fromLatin1(prefix) + QStringLiteral("lang.txt")).toStdString());
        ASSERT_GE(table.lineCount(), shell::kTeachingFirstLine + count) << prefix;
        for (int n = shell::kTeachingFirstLine; n < shell::kTeachingFirstLine + count; ++n) {
            EXPECT_FALSE(table.lineAt(n).empty()) << prefix << " line " << n;
            // Only the menu's title has an access key.
            const bool menuTitle = n == shell::teachingLine(TeachingText::ClassMenu);
            EXPECT_EQ(table.lineAt(n).find('&') != std::string::npos, menuTitle)
                << prefix << " line " << n;
        }
        // Texts that a code or a path follows end in a blank.
        for (const TeachingText t :
             {TeachingText::ChallengeLabel, TeachingText::SaveRefused, TeachingText::Saved}) {
            EXPECT_EQ(table.lineAt(shell::teachingLine(t)).back(), ' ') << prefix;
        }
        if (std::string(prefix) != "en_") {
            EXPECT_NE(table.lineAt(shell::teachingLine(TeachingText::SelectionDifferential)),
                      added(folder, "en_", TeachingText::SelectionDifferential))
                << prefix;
        }
    }
}

}  // namespace

namespace {

// The breakdown in words: the yield, the penalty or each rule with its line, or that none
// applied, and the score.
TEST(ScoreReasons, NameTheYieldEachRuleOrThePenaltyAndTheScore) {
    auto line = [](int n) { return QStringLiteral("<%1>").arg(n); };
    const int yield = shell::kPupilFirstLine + shell::pupil_line::kScoreYield;
    const int total = shell::kPupilFirstLine + shell::pupil_line::kScoreTotal;
    struct Case {
        game::ScoreBreakdown breakdown;
        QStringList lines;
    };
    game::ScoreBreakdown rules{2, 13120, game::Penalty::None, 0, {{23, 250, false}, {24, 250, true}},
                               13620};
    game::ScoreBreakdown none{1, 9000, game::Penalty::None, 0, {}, 9000};
    game::ScoreBreakdown green{1, 8000, game::Penalty::GreenPlants, 3, {}, 0};
    game::ScoreBreakdown defect{3, 9000, game::Penalty::PartialDefect, 0, {}, 0};
    for (const Case& c :
         {Case{rules, {QStringLiteral("<%1>").arg(yield), "<23>", "<24>",
                       QStringLiteral("<%1>").arg(total)}},
          Case{none, {QStringLiteral("<%1>").arg(yield), "<26>", QStringLiteral("<%1>").arg(total)}},
          Case{green, {QStringLiteral("<%1>").arg(yield), "<17>3<18>",
                       QStringLiteral("<%1>").arg(total)}},
          Case{defect, {QStringLiteral("<%1>").arg(yield), "<51>",
                        QStringLiteral("<%1>").arg(total)}}}) {
        EXPECT_EQ(shell::scoreReasonsText(c.breakdown, line).split(QLatin1Char('\n')), c.lines);
    }
    // The numbers go into the yield and score lines.
    auto english = [](int n) {
        return n == shell::kPupilFirstLine + shell::pupil_line::kScoreYield
                   ? QStringLiteral("yield %1 at level %2")
                   : QStringLiteral("score %1");
    };
    const QString text = shell::scoreReasonsText(rules, english);
    EXPECT_TRUE(text.startsWith(QStringLiteral("yield 13120 at level 2"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("score 13620"))) << text.toStdString();
}

}  // namespace
