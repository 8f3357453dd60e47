// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "teaching/teaching_texts.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace game {
class GameSession;
}
namespace genetics {
class SeededRandom;
}
namespace scores {
class SettingsFile;
}

namespace shell {

class StatisticsWindow;

// Where the teaching tools sit in the main window: the Level menu that takes the code item, the
// menu-bar action before which the Class menu goes, and the status line.
struct TeachingPlaces {
    QMenu* levelMenu = nullptr;
    QAction* classMenuBefore = nullptr;
    QLabel* statusLine = nullptr;
};

// What a teacher adds to the game: the class challenge code, the statistics window and the
// export of a game as CSV. The main window makes it once and calls it around the game's steps;
// its menu items are its own.
//
// The challenge code is kept in the settings file ("general"/"challenge"), so a classroom's
// computers keep the code of the lesson until it is cleared; it is shown in the caption and
// the status line at every start. While it is set, Start seeds the game's random source from
// the code, and the start-up sequence (a language change) leaves that source alone. A game
// that enters the high-score list keeps its code in its row, and the upload of row 1 sends
// that row's code, so a score never reaches a class's list that was not played with its code.
class TeachingTools : public QObject {
    Q_OBJECT
  public:
    // text gives an added language line by number (TForm1::addedText).
    TeachingTools(QMainWindow& window, const TeachingPlaces& places, game::GameSession& session,
                  genetics::SeededRandom& gameRandom, scores::SettingsFile& settings,
                  std::function<QString(int)> text);
    ~TeachingTools() override;

    // The captions of the items and the statistics window, again after a language change.
    void applyTexts();

    // The code in force, normalised; empty for none.
    const std::string& challengeCode() const { return code_; }
    // Sets the code typed by the player: true when it is one (an empty text clears it). A code
    // that is not one is reported and the code in force stays. The code is stored; a refused
    // write is reported, and the code holds for this run all the same.
    bool setChallengeCode(const QString& text);
    // The Level menu item: asks for the code.
    void askChallengeCode();

    // Around Start: before it, the game's source is seeded from the code when one is set;
    // after it, the code goes into the caption and the status line.
    void beforeStart();
    void afterStart();
    // After every game step: the statistics follow the game; the code item, like the level
    // items, is only for between games.
    void afterStep();
    // The statistics window from the game: its generations and how its score was made.
    void showHistory();

    // "Statistics…": shows the window, which stays open beside the game.
    void showStatistics();
    StatisticsWindow* statisticsWindow() const { return statistics_; }

    // "Save game as CSV…": asks where, then saveCsvTo.
    void saveGameAsCsv();
    // Writes the running or last game to path, replacing the file whole or not at all. A
    // refused write is reported with the path; false then, and when there is no game yet.
    bool saveCsvTo(const QString& path);

    QAction* challengeItem() const { return challengeItem_; }
    QAction* statisticsItem() const { return statisticsItem_; }
    QAction* saveCsvItem() const { return saveCsvItem_; }

  private:
    QString text(TeachingText t) const { return text_(teachingLine(t)); }
    void error(const QString& message);

    QMainWindow& window_;
    TeachingPlaces places_;
    game::GameSession& session_;
    genetics::SeededRandom& gameRandom_;
    scores::SettingsFile& settings_;
    std::function<QString(int)> text_;
    std::string code_;
    // The game's source was last seeded from a code: the first Start without one seeds it from
    // the clock again, or every game after a cleared code would follow the code's sequence.
    bool seededFromCode_ = false;

    QAction* challengeItem_ = nullptr;
    QMenu* classMenu_ = nullptr;
    QAction* statisticsItem_ = nullptr;
    QAction* saveCsvItem_ = nullptr;
    StatisticsWindow* statistics_ = nullptr;
};

}  // namespace shell
