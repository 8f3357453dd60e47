// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its real widgets, offscreen: the start-up sequence, a whole game clicked
// through the buttons and the field, the language menu, the sound menu and the close question.
// Every modal box is answered by a ModalAnswerer, which also records what it was shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <thread>

#include "media/rtf/rtf_reader.h"
#include "support/modal_answerer.h"
#include "support/recording_sound_output.h"
#include "support/recording_url_opener.h"
#include "teaching/teaching_tools.h"
#include "window/about_box.h"
#include "window/field_view.h"
#include "window/main_window.h"
#include "window/main_window_fixture.h"
#include "window/name_dialog.h"
#include "window/notice_dialog.h"
#include "window/score_dialog.h"
#include "window/window_score_server.h"

namespace {

using testing_support::ModalAnswerer;

using namespace window_testing;

// A window on a fresh program folder with no settings file of its own must open without any box,
// in English, with sound on and level 1 chosen. The form's captions are compared with entries of
// the loaded language table, not with fixed text.
TEST(MainWindow, StartsInTheIdleLookWithEnglishTexts) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // Google Test evaluates the streamed message only when the check fails, so front() is reached
    // only when boxes holds at least one entry.
    EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();
    EXPECT_EQ(w.form->languagePrefix(), QStringLiteral("en_"));
    EXPECT_TRUE(w.c().English->isChecked());
    EXPECT_TRUE(w.c().Soundcard1->isChecked());
    EXPECT_TRUE(w.c().Level_1->isChecked());
    EXPECT_TRUE(w.c().startbtn->isVisible());
    EXPECT_FALSE(w.c().advance->isVisible());
    EXPECT_FALSE(w.c().selall->isEnabled());
    EXPECT_FALSE(w.c().BitBtn1->isEnabled());
    EXPECT_FALSE(w.c().refreshbtn->isEnabled());
    EXPECT_TRUE(w.c().RichEdit1->isVisible());
    EXPECT_FALSE(w.c().RichEdit1->toPlainText().isEmpty());
    // line(n) reads the same language table the form loaded, so these comparisons follow whatever
    // en_lang.txt holds.
    EXPECT_EQ(w.c().BitBtn1->text().toStdString(), w.line(43));
    EXPECT_EQ(w.c().selall->text().toStdString(), w.line(48));
    EXPECT_EQ(w.form->applicationTitle().toStdString(), w.line(1));
    // The window title is a fixed string, unlike applicationTitle(), which follows entry 1 of the
    // table.
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("het brixel-spel"));
    // Before any game the score panel shows the score padded to four digits.
    EXPECT_EQ(w.c().Panel2->text(), QStringLiteral("0000"));
    // The window can be minimised, not maximised.
    EXPECT_TRUE(w.form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// One game from start to the closing click, through the real buttons and mouse clicks on the
// field. Boxes are cleared before each step, so each expectation sees only what that step showed.
TEST(MainWindow, AWholeGameThroughTheWidgets) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // The session is held by reference and read again after each click, so it always gives the
    // state the window is in now.
    auto& session = w.form->session();
    // The pupil has read the explanation down to its end.
    QScrollBar* explanationBar = w.c().RichEdit1->verticalScrollBar();
    // The explanation must be long enough to scroll. Scrolling it to the bottom gives the later
    // check that closing a game puts it back to 0 something to detect.
    ASSERT_GT(explanationBar->maximum(), 0);
    explanationBar->setValue(explanationBar->maximum());

    // Start: the name, the field of generation 0, the ding.
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    // Start asks for a name first; answerAll types "Tester", so the window title becomes that name
    // followed by entry 34.
    ASSERT_EQ(shown.boxes, std::vector<std::string>{"name"});
    EXPECT_FALSE(w.form->findChild<QLabel*>(QStringLiteral("whyscore"))->isVisible());
    EXPECT_EQ(w.form->windowTitle().toStdString(), "Tester" + w.line(34));
    EXPECT_FALSE(w.c().RichEdit1->isVisible());
    EXPECT_TRUE(w.c().advance->isVisible());
    EXPECT_FALSE(w.c().startbtn->isVisible());
    EXPECT_TRUE(w.c().selall->isEnabled());
    EXPECT_FALSE(w.c().Level_1->isEnabled());
    ASSERT_FALSE(w.sound.played().empty());
    // soundName() finds the played sound by comparing its bytes with each sound bank file in the
    // folder, and gives "?" when none matches.
    EXPECT_EQ(folder.soundName(w.sound.played().front()), "ding2.wav");
    // field is a reference to the form's own image, so the pixel checks below see each new drawing
    // without fetching the image again.
    const QImage& field = w.form->fieldImage();
    // At x = 100, y = 353 - 23 = 330, the pixel must be the dark blue ground colour once
    // generation 0 is drawn.
    EXPECT_EQ(field.pixelColor(100, 353 - 23), QColor(0, 0, 128));  // the ground line

    // Nothing selected: refused, and nothing changes.
    shown.boxes.clear();
    // Advancing with nothing selected gives exactly one error box, with entry 31, and leaves the
    // generation at 0.
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0], "Error: " + w.line(31));
    EXPECT_EQ(session.generation(), 0);

    // A click on the field selects the plant in that slot and draws its marker.
    const int first = colouredSlots(w).at(0);
    // clickField clicks at y = 200 and x = 25 × slot, so the plant in slot 3 is clicked at x = 75.
    clickField(w, 25 * first);
    EXPECT_TRUE(session.isSelected(first));
    // The selection marker sits 10 pixels above y = 353 at the slot's x, and turns dark red once
    // the plant is selected.
    EXPECT_EQ(field.pixelColor(25 * first, 353 - 10), QColor(128, 0, 0));
    // The selection panel shows the number of plants selected followed by entry 49, here "1".
    EXPECT_EQ(w.c().Panel3->text().toStdString(), "1" + w.line(49));

    // Three generations of selfing the coloured plants.
    for (int generation = 1; generation <= 3; ++generation) {
        // Generation 1 uses the plant selected before the loop. Later rounds click the first and
        // the last coloured slot, which is the same plant when only one is coloured.
        if (generation > 1) {
            const auto coloured = colouredSlots(w);
            ASSERT_FALSE(coloured.empty());
            clickField(w, 25 * coloured.front());
            clickField(w, 25 * coloured.back());
        }
        // The boxes are cleared every round, so after the loop only the third advance's boxes
        // remain: a single information box with entry 12.
        shown.boxes.clear();
        QTest::mouseClick(w.c().advance, Qt::LeftButton);
        ASSERT_EQ(session.generation(), generation);
    }
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"Information: " + w.line(12)});
    EXPECT_EQ(w.c().advance->text().toStdString(), w.line(15));

    // Generation 3 needs exactly two plants: select all is refused.
    shown.boxes.clear();
    // Select all at generation 3 picks more than two plants. Advancing then gives entry 30, keeps
    // generation 3 and leaves the selection empty.
    QTest::mouseClick(w.c().selall, Qt::LeftButton);
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"Error: " + w.line(30)});
    EXPECT_EQ(session.generation(), 3);
    EXPECT_EQ(session.selectedCount(), 0);

    // The cross and the score.
    const auto coloured = colouredSlots(w);
    // The cross needs two distinct coloured plants, so the test stops here when fewer are on the
    // field.
    ASSERT_GE(coloured.size(), 2u);
    clickField(w, 25 * coloured.front());
    clickField(w, 25 * coloured.back());
    shown.boxes.clear();
    // The advance after the cross moves the session from generation 3 straight to 5, turns the
    // button caption into entry 28 and shows the score unpadded.
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    ASSERT_FALSE(shown.boxes.empty());
    EXPECT_TRUE(shown.contains(w.line(16))) << shown.boxes.front();
    EXPECT_EQ(session.generation(), 5);
    EXPECT_EQ(w.c().advance->text().toStdString(), w.line(28));
    EXPECT_EQ(w.c().Panel2->text(), QString::number(session.score()));
    EXPECT_FALSE(w.c().refreshbtn->isEnabled());
    // Either the game entered the list, or line 27 said why not, or green hybrids made the
    // score 0 (lines 17 and 18) and the list was not looked at.
    EXPECT_TRUE(shown.contains("highscores: row") || shown.contains(w.line(27)) ||
                shown.contains("notice: " + w.line(17)))
        << [&] {
               // This lambda is called at once to build the failure message, which joins every
               // recorded box with " | ". Like any streamed message, it runs only on failure.
               std::string all;
               for (const auto& b : shown.boxes) {
                   all += b + " | ";
               }
               return all;
           }();

    // "Why this score?" under the score opens the breakdown, which ends with the score.
    auto* why = w.form->findChild<QLabel*>(QStringLiteral("whyscore"));
    // The "whyscore" label was hidden during the game; it shows only once the game has a score.
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    shown.boxes.clear();
    QTest::mouseClick(why, Qt::LeftButton);
    ASSERT_EQ(shown.boxes.size(), 1u);
    // The breakdown box must contain added text 131 with the session's score put in by arg().
    EXPECT_TRUE(shown.contains(
        w.form->addedText(131).arg(session.score()).toStdString()))
        << shown.boxes[0];

    // Clicks on the field change nothing now; the next click on the button closes the game.
    const QImage before = field.copy();
    // The image is copied first because field is a live reference: comparing the reference with
    // itself would always succeed.
    clickField(w, 25 * 5);
    EXPECT_EQ(field, before);
    // The click after the score ends the game. The idle look returns, the explanation is scrolled
    // back to the top, the level menu is enabled again and no populations are held.
    QTest::mouseClick(w.c().advance, Qt::LeftButton);
    EXPECT_TRUE(w.c().startbtn->isVisible());
    EXPECT_FALSE(w.c().advance->isVisible());
    EXPECT_TRUE(w.c().RichEdit1->isVisible());
    EXPECT_EQ(explanationBar->value(), 0) << "the explanation is read from the top again";
    EXPECT_TRUE(w.c().Level_1->isEnabled());
    EXPECT_EQ(session.populations().heldCount(), 0);
}

// Before any game the list box opens with row 0 current and leaves the field its untouched grey.
// Once a game has started, showing the list redraws the field.
TEST(MainWindow, TheHighScoreListFromTheMenuRedrawsTheFieldOnlyOnceAGameHasStarted) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    w.c().highscore1->trigger();
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"highscores: row 0"});
    EXPECT_EQ(w.form->fieldImage().pixelColor(300, 200), QColor(222, 222, 222));  // untouched

    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    QImage drawn = w.form->fieldImage().copy();
    // clearField() wipes the image. Showing the list again must redraw it to exactly the copy
    // taken after the start.
    w.form->clearField();  // as a covering dialog would leave it
    w.c().highscore1->trigger();
    EXPECT_EQ(w.form->fieldImage(), drawn);
}

TEST(MainWindow, CloseQuestionNoKeepsTheWindowAndStoresTheSoundSettingAllTheSame) {
    ProgramFolder folder;
    Shown shown;
    // Every modal here must be a message box, and the answer is No. ASSERT_NE inside this void
    // lambda only ends the lambda, though it still marks the test as failed.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown.boxes.push_back(box->text().toStdString());
        box->button(QMessageBox::No)->click();
    });
    Window w(folder);
    w.c().nosound1->trigger();
    // With No, close() returns false and the window stays. The sound choice made just before is in
    // the settings all the same; -1 is the default for a missing key, so it cannot pass for 0 or
    // 1.
    EXPECT_FALSE(w.form->close());
    EXPECT_TRUE(w.form->isVisible());
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0], w.line(41));
    EXPECT_EQ(w.form->settings().readInteger("sound", "type", -1), 0);

    // setAnswer replaces the handler for every later modal, so the next close question gets Yes,
    // and the stored type follows Soundcard1 to 1.
    answerer.setAnswer([](QWidget* modal) {
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
    });
    w.c().Soundcard1->trigger();
    EXPECT_TRUE(w.form->close());
    EXPECT_EQ(w.form->settings().readInteger("sound", "type", -1), 1);
}

TEST(MainWindow, TheStoredSoundChoiceHoldsFromTheStart) {
    ProgramFolder folder;
    // The settings file has CRLF line endings. type=0 must still check "no sound", and starting a
    // game then plays nothing.
    folder.writeSettings("[sound]\r\ntype=0\r\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    EXPECT_TRUE(w.c().nosound1->isChecked());
    EXPECT_FALSE(w.c().Soundcard1->isChecked());
    QTest::mouseClick(w.c().startbtn, Qt::LeftButton);
    EXPECT_TRUE(w.sound.played().empty());
}

TEST(MainWindow, ChoosingDeutschStoresItAndShowsGermanAtOnce) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // Choosing German shows no box, stores "de_" under general/language, moves the check mark and
    // relabels the menus at once. The expected captions come from de_lang.txt, loaded separately.
    w.c().Deutsch->trigger();
    EXPECT_TRUE(shown.boxes.empty());
    EXPECT_EQ(w.form->settings().readText("general", "language", ""), "de_");
    EXPECT_TRUE(w.c().Deutsch->isChecked());
    EXPECT_FALSE(w.c().English->isChecked());
    shell::LanguageTable german;
    german.load(folder.file(QStringLiteral("de_lang.txt")).toStdString());
    EXPECT_EQ(w.c().BitBtn1->text().toStdString(), german.lineAt(43));
    EXPECT_EQ(w.c().highscore1->text().toStdString(), german.lineAt(44));
    EXPECT_EQ(w.form->applicationTitle().toStdString(), german.lineAt(1));
}

TEST(MainWindow, ALanguageChangeKeepsTheChosenLevelAndShowsItsExplanation) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // Level 2 is chosen before French. The explanation becomes fr_tekst2.rtf, compared as plain
    // text after the RTF reader loads it, and the session's level stays 2.
    w.c().level_2->trigger();
    w.c().Francais->trigger();
    QTextDocument expected;
    ASSERT_TRUE(rtf::loadRtfFile(folder.file(QStringLiteral("fr_tekst2.rtf")), expected));
    EXPECT_EQ(w.c().RichEdit1->toPlainText(), expected.toPlainText());
    EXPECT_TRUE(w.c().level_2->isChecked());
    EXPECT_EQ(w.form->session().level(), 2);
}

TEST(MainWindow, ASettingsFileWithDutchShowsDutchWithTheCheckMarkOnEnglish) {
    ProgramFolder folder;
    // A language from the settings file changes the texts but not the check mark: English stays
    // checked while the captions are Dutch.
    folder.writeSettings("[general]\nlanguage=nl_\n");
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    EXPECT_EQ(w.form->languagePrefix(), QStringLiteral("nl_"));
    EXPECT_TRUE(w.c().English->isChecked());
    EXPECT_EQ(w.c().selall->text(), QStringLiteral("Selecteer alles"));
}

TEST(MainWindow, AMissingDataFileIsReportedAndTheWindowStillOpens) {
    // Each pass makes a fresh folder, so only one file is missing at a time. Each missing file
    // gives exactly one box naming its full path after "Cannot open file ", and the window still
    // opens.
    for (const char* missing : {"hmm.wav", "en_lang.txt", "en_tekst.rtf"}) {
        ProgramFolder folder;
        QFile::remove(folder.file(QString::fromLatin1(missing)));
        Shown shown;
        ModalAnswerer answerer(answerAll(shown));
        Window w(folder);
        ASSERT_EQ(shown.boxes.size(), 1u) << missing;
        EXPECT_NE(shown.boxes[0].find("Cannot open file " + folder.path().toStdString() + missing),
                  std::string::npos)
            << shown.boxes[0];
        EXPECT_TRUE(w.form->isVisible());
    }
}

TEST(MainWindow, ALanguageFileOfFiftyThreeLinesFailsAtTheHighScoreList) {
    ProgramFolder folder;
    shell::LanguageTable english;
    english.load(folder.file(QStringLiteral("en_lang.txt")).toStdString());
    {
        QFile file(folder.file(QStringLiteral("en_lang.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The table is rewritten with only entries 0 to 52, with CRLF endings. Start-up shows
        // nothing, but the high-score list asks for entry 53 and reports "List index out of bounds
        // (53)".
        for (int n = 0; n < 53; ++n) {
            file.write(QByteArray::fromStdString(english.lineAt(n) + "\r\n"));
        }
    }
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    EXPECT_TRUE(shown.boxes.empty());
    w.c().highscore1->trigger();
    ASSERT_FALSE(shown.boxes.empty());
    EXPECT_TRUE(shown.contains("List index out of bounds (53)")) << shown.boxes.back();
}

TEST(MainWindow, TheShortExplanationShowsLinesThirtySixToForty) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // The quick guide is one information box: entry 36, a blank line, then entries 37 to 40, each
    // on a line of its own.
    w.c().uitleg1->trigger();
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0], "Information: " + w.line(36) + "\n\n" + w.line(37) + "\n" +
                                  w.line(38) + "\n" + w.line(39) + "\n" + w.line(40));
}

// The score server on 127.0.0.1: the best game of the list is sent from the online label, and
// the next showing of the list fills the level's field.
TEST(MainWindow, TheOnlineLabelSendsTheBestGameAndTheListShowsItOnline) {
    ProgramFolder folder;
    WindowScoreServer server;
    ASSERT_GT(server.port(), 0);
    // The live test server's address goes into the program folder's settings, which is where the
    // window reads the score server from.
    folder.writeSettings(QStringLiteral("[online]\naddress=%1\n").arg(server.address()).toUtf8());
    QString level1;
    Shown shown;
    auto answerOthers = answerAll(shown);
    // Only the list box is handled here. The handler waits up to 15 seconds for the online
    // download to end and then keeps level 1's online text; every other modal goes to answerAll.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* list = qobject_cast<scores::Tscoreform*>(modal)) {
            EXPECT_TRUE(QTest::qWaitFor([list] { return !list->onlineLoading(); }, 15000));
            level1 = list->nivo(1)->text();
            list->accept();
        } else {
            answerOthers(modal);
        }
    });
    Window w(folder);

    w.c().highscore1->trigger();
    EXPECT_EQ(level1, QStringLiteral("???"));  // nothing on the server yet

    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    ASSERT_NE(scoreform, nullptr);
    // Emitting the signal directly opens one address through the recording opener. The test then
    // fetches that address itself, in place of a browser, and expects HTTP 200.
    emit scoreform->onlinelabelClicked();
    ASSERT_EQ(w.browser.opened.size(), 1);
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(w.browser.opened[0])));
        // The local loop quits on finished or after 10 seconds, whichever comes first. After a
        // timeout the status reads as 0 and the check fails.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    }

    // The second showing downloads the list again. Window sets no written directory, so the
    // downloaded list is expected as thehighscore.txt in the program folder.
    w.c().highscore1->trigger();
    // The settings file held no list, so row 1 is the defaults of its keys.
    EXPECT_EQ(level1, QStringLiteral("10  nobody  100  1-1-2005"));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("thehighscore.txt"))));

    server.stop();
}

// A score server of the test's own on 127.0.0.1, in the test's thread: it records each request
// line and answers with the given body, or, while silent, holds the connection unanswered.
class ListServer {
  public:
    // Listening on port 0 lets the system pick a free port, which address() reads back. Each
    // connection's bytes are gathered until the blank line that ends the request headers.
    ListServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n")) {
                        return;
                    }
                    // Only the request line up to the first carriage return is kept, e.g. "GET
                    // /thehighscore.php HTTP/1.1".
                    requests.push_back(QString::fromLatin1(request_.left(request_.indexOf('\r'))));
                    request_.clear();
                    // A silent server keeps the socket without answering, so the client's download
                    // stays pending until drop().
                    if (silent) {
                        held_.push_back(socket);
                        return;
                    }
                    // The reply is HTTP/1.0 with no length, so closing the connection marks the
                    // end of the body.
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" +
                                  body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    // Closes every held connection unanswered: the download fails.
    void drop() {
        for (QTcpSocket* socket : held_) {
            // abort() resets the connection at once, so the client sees a failed download and not
            // an empty answer.
            socket->abort();
        }
        held_.clear();
    }

    // The tests later expect "level one" in level 1's field and "level three" in level 3's, so the
    // first line of the body shows in none of the level fields.
    QByteArray body = "scores\r\nlevel one\r\nlevel two\r\nlevel three\r\n";
    bool silent = false;
    QStringList requests;

  private:
    QTcpServer server_;
    QByteArray request_;
    std::vector<QTcpSocket*> held_;
};

// The list shows at once, however slow the server: the online fields say they are loading,
// with OK in the focus, and fill when the download ends; a failed one leaves them as before.
TEST(MainWindow, TheListShowsAtOnceAndFillsItsOnlineFieldsWhenTheDownloadEnds) {
    ProgramFolder folder;
    ListServer server;
    // A silent server first: the list must show while its download is still pending.
    server.silent = true;
    folder.writeSettings(QStringLiteral("[online]\naddress=%1\n").arg(server.address()).toUtf8());
    Shown shown;
    auto answerOthers = answerAll(shown);
    QStringList seen;
    bool okFocused = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* list = qobject_cast<scores::Tscoreform*>(modal);
        if (list == nullptr) {
            answerOthers(modal);
            return;
        }
        // The handler waits only until the request has reached the server. The box is therefore
        // already showing while the download is unanswered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 10000));
        okFocused = list->focusWidget() == list->findChild<QPushButton*>(QStringLiteral("OKBtn"));
        // While loading, the entry is marked with "loading " before level 1's text, so the
        // expected list can tell the two moments apart.
        seen.push_back(list->onlineLoading() ? QStringLiteral("loading ") + list->nivo(1)->text()
                                             : list->nivo(1)->text());
        // Every connection is closed unanswered (the network layer may try once more).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // drop() runs on every poll, so a connection the network layer opens again is also
                // closed unanswered until loading ends.
                server.drop();
                return !list->onlineLoading();
            },
            10000));
        seen.push_back(list->nivo(1)->text());
        list->accept();
    });
    Window w(folder);
    w.c().highscore1->trigger();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("loading ") + w.form->addedText(123),
                                 QStringLiteral("???")}));
    EXPECT_TRUE(okFocused);
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests[0], QStringLiteral("GET /thehighscore.php HTTP/1.1"));

    server.silent = false;
    seen.clear();
    w.c().highscore1->trigger();
    // value(1) gives an empty string if fewer than two entries were recorded, so a missing entry
    // fails the check instead of going out of range.
    EXPECT_EQ(seen.value(1), QStringLiteral("level one"));
    // The same list form object is used for every showing, so its fields can still be read after
    // the box has closed.
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    EXPECT_EQ(scoreform->nivo(3)->text(), QStringLiteral("level three"));
    EXPECT_EQ(scoreform->onlineTitle(), QStringLiteral("Internet top scores"));
}

// While a class challenge code is in force the online fields show that class's list, and the
// group box says whose list it is; the plain list keeps its own texts.
TEST(MainWindow, WithAChallengeCodeTheListShowsTheClasssOnlineList) {
    ProgramFolder folder;
    ListServer server;
    folder.writeSettings(QStringLiteral("[online]\naddress=%1\n").arg(server.address()).toUtf8());
    Shown shown;
    auto answerOthers = answerAll(shown);
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* list = qobject_cast<scores::Tscoreform*>(modal)) {
            EXPECT_TRUE(QTest::qWaitFor([list] { return !list->onlineLoading(); }, 10000));
            list->accept();
        } else {
            answerOthers(modal);
        }
    });
    Window w(folder);
    // The challenge code goes into the request upper-cased, as "code=KLAS4B", and the group box
    // title is added text 124 with that code put in.
    ASSERT_TRUE(w.form->teaching().setChallengeCode(QStringLiteral("klas4b")));
    server.body = "x\r\nclass best\r\n\r\n";
    w.c().highscore1->trigger();
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    EXPECT_EQ(server.requests.value(0), QStringLiteral("GET /thehighscore.php?code=KLAS4B HTTP/1.1"));
    EXPECT_EQ(scoreform->nivo(1)->text(), QStringLiteral("class best"));
    EXPECT_EQ(scoreform->nivo(2)->text(), QStringLiteral("???"));
    EXPECT_EQ(scoreform->onlineTitle(), w.form->addedText(124).arg(QStringLiteral("KLAS4B")));

    // An empty code ends the challenge. The next request carries no query, and the title goes back
    // to the plain one.
    ASSERT_TRUE(w.form->teaching().setChallengeCode(QString()));
    server.body = "x\r\nplain best\r\nplain two\r\n";
    w.c().highscore1->trigger();
    EXPECT_EQ(server.requests.last(), QStringLiteral("GET /thehighscore.php HTTP/1.1"));
    EXPECT_EQ(scoreform->nivo(1)->text(), QStringLiteral("plain best"));
    EXPECT_EQ(scoreform->onlineTitle(), QStringLiteral("Internet top scores"));
}

// The field as the pupil sees it after a box, a dialog or a language change over a game: the
// plants, and the selection in force with its markers.
TEST(MainWindow, TheFieldAndItsSelectionStayAfterDialogsAndALanguageChange) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    w.c().startbtn->click();
    ASSERT_FALSE(w.c().startbtn->isVisible());
    const int height = w.form->fieldImage().height();
    // The marker's centre is read 10 pixels above the image's bottom, at x = 25 × slot.
    auto markerCentre = [&](int slot) {
        return w.form->fieldImage().pixelColor(25 * slot, height - 10);
    };
    // Slot 4 is read before any selection to get the unselected colour. Slots 4 and 11 are then
    // selected, and slot 5 stays unselected for comparison.
    const QColor unselected = markerCentre(4);
    clickField(w, 25 * 4);
    clickField(w, 25 * 11);
    const QColor selected = markerCentre(4);
    ASSERT_NE(selected, unselected);
    const QImage before = w.form->fieldImage().copy();

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // Each step runs over the same game in this order. After each one, the markers, the selection
    // count and the whole image must be as they were before the steps.
    const Step steps[] = {
        {"quick guide", [&] { w.c().uitleg1->trigger(); }},
        {"high scores", [&] { w.c().highscore1->trigger(); }},
        {"about", [&] { w.c().About1->trigger(); }},
        {"redraw", [&] { w.c().refreshbtn->click(); }},
        {"language", [&] { w.form->changeLanguage(QStringLiteral("de_")); }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(markerCentre(4), selected) << step.what;
        EXPECT_EQ(markerCentre(11), selected) << step.what;
        EXPECT_EQ(markerCentre(5), unselected) << step.what;
        EXPECT_EQ(w.form->session().selectedCount(), 2) << step.what;
        EXPECT_TRUE(w.form->fieldImage() == before) << step.what << ": the field changed";
    }
}

// "Give up this game", in the Level menu while a game runs: No keeps the game, Yes ends it.
TEST(MainWindow, GivingUpAsksFirstAndEndsTheGame) {
    ProgramFolder folder;
    Shown shown;
    auto answerOthers = answerAll(shown);
    QMessageBox::StandardButton answer = QMessageBox::No;
    QString asked;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Only message boxes that offer Yes are the give-up question. The answer is read when the
        // box comes up, so changing answer below affects the second trigger only.
        if (box != nullptr && box->standardButtons().testFlag(QMessageBox::Yes)) {
            asked = box->text();
            box->button(answer)->click();
        } else {
            answerOthers(modal);
        }
    });
    Window w(folder);
    // The give-up item is found by its object name. It is disabled while no game runs and enabled
    // once a game starts.
    auto* item = w.form->findChild<QAction*>(QStringLiteral("giveup1"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    w.c().startbtn->click();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), w.form->addedText(127));
    item->trigger();
    EXPECT_EQ(asked, w.form->addedText(128));
    EXPECT_TRUE(w.c().advance->isVisible()) << "No keeps the game";
    // With Yes the game ends: the idle look returns, the item is disabled again, and no high-score
    // list was shown at any point.
    answer = QMessageBox::Yes;
    item->trigger();
    EXPECT_TRUE(w.c().startbtn->isVisible());
    EXPECT_TRUE(w.c().RichEdit1->isVisible());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(shown.contains("highscores"));
}

TEST(MainWindow, WithoutAServerAddressNothingIsSentOrFetched) {
    ProgramFolder folder;
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    emit scoreform->onlinelabelClicked();
    EXPECT_TRUE(w.browser.opened.isEmpty());
    w.c().highscore1->trigger();
    EXPECT_EQ(scoreform->nivo(1)->text(), QStringLiteral("???"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("thehighscore.txt"))));
}

// An address the desktop turns down is not dropped in silence: an error box names it and the
// reason.
TEST(MainWindow, AnAddressTheDesktopRefusesGetsAnErrorBoxWithTheReason) {
    ProgramFolder folder;
    folder.writeSettings(QByteArrayLiteral("[online]\naddress=http://127.0.0.1:9/\n"));
    Shown shown;
    ModalAnswerer answerer(answerAll(shown));
    Window w(folder);
    // The refusal is set after the window is made, so only the online label's opening is refused.
    // The address is still recorded, and one box must quote it together with the reason in
    // brackets.
    w.browser.refusal = QStringLiteral("no program of the desktop opens the address");
    auto* scoreform = w.form->findChild<scores::Tscoreform*>();
    ASSERT_NE(scoreform, nullptr);
    emit scoreform->onlinelabelClicked();
    ASSERT_EQ(w.browser.opened.size(), 1);
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_NE(shown.boxes[0].find("Cannot open the address " + w.browser.opened[0].toStdString() +
                                  " (no program of the desktop opens the address)"),
              std::string::npos)
        << shown.boxes[0];
}

TEST(MainWindow, AboutBoxLinksAreInstallationSettings) {
    ProgramFolder folder;
    folder.writeSettings("[about]\nmaker=https://makers.test/\n");
    Shown shown;
    // Both link labels are clicked, but the settings set only the maker's link. The test expects
    // just that one address to be opened.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* about = qobject_cast<shell::TAboutBox*>(modal)) {
            QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
            QTest::mouseClick(about->findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
            about->accept();
        }
    });
    Window w(folder);
    w.c().About1->trigger();
    EXPECT_EQ(w.browser.opened, QStringList{QStringLiteral("https://makers.test/")});
}

}  // namespace
