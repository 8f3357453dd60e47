// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/teaching_tools.h"

#include "teaching/pupil_texts.h"
#include "teaching/score_reasons.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstring>

#include "game/game_csv.h"
#include "game/game_session.h"
#include "genetics/seeded_random.h"
#include "online/challenge_code.h"
#include "storage/file_io.h"
#include "storage/settings_file.h"
#include "teaching/statistics_window.h"
#include "text/toolkit_language.h"

namespace shell {
namespace {

// The settings section and key that hold the stored challenge code.
constexpr const char* kSection = "general";
constexpr const char* kKey = "challenge";

}  // namespace

// The window becomes the QObject parent, so this object dies with it; the session, random,
// settings and places it refers to must outlive it.
TeachingTools::TeachingTools(QMainWindow& window, const TeachingPlaces& places,
                             game::GameSession& session, genetics::SeededRandom& gameRandom,
                             scores::SettingsFile& settings, std::function<QString(int)> text)
    : QObject(&window),
      window_(window),
      places_(places),
      session_(session),
      gameRandom_(gameRandom),
      settings_(settings),
      text_(std::move(text)) {
    // A stored value that is not a code (edited by hand) counts as none.
    code_ = game::normaliseChallengeCode(settings_.readText(kSection, kKey, "")).value_or("");

    // Items are created without text; applyTexts must run before the menus are shown.
    challengeItem_ = places_.levelMenu->addAction(QString());
    challengeItem_->setObjectName(QStringLiteral("challengecode1"));
    connect(challengeItem_, &QAction::triggered, this, &TeachingTools::askChallengeCode);

    classMenu_ = new QMenu(&window_);
    classMenu_->setObjectName(QStringLiteral("Class1"));
    // The class menu goes into the menu bar before places_.classMenuBefore.
    window_.menuBar()->insertMenu(places_.classMenuBefore, classMenu_);
    statisticsItem_ = classMenu_->addAction(QString());
    statisticsItem_->setObjectName(QStringLiteral("statistics1"));
    connect(statisticsItem_, &QAction::triggered, this, &TeachingTools::showStatistics);
    saveCsvItem_ = classMenu_->addAction(QString());
    saveCsvItem_->setObjectName(QStringLiteral("savecsv1"));
    connect(saveCsvItem_, &QAction::triggered, this, &TeachingTools::saveGameAsCsv);

    // The statistics window stays hidden until showStatistics is called.
    statistics_ = new StatisticsWindow(&window_);
}

TeachingTools::~TeachingTools() = default;

void TeachingTools::applyTexts() {
    challengeItem_->setText(text(TeachingText::ChallengeItem));
    classMenu_->setTitle(text(TeachingText::ClassMenu));
    statisticsItem_->setText(text(TeachingText::StatisticsItem));
    saveCsvItem_->setText(text(TeachingText::SaveCsvItem));
    StatisticsWindow::Texts t;
    t.title = text(TeachingText::StatisticsTitle);
    t.chart.meanTitle = text(TeachingText::MeanPlotTitle);
    t.chart.coloursTitle = text(TeachingText::ColoursTitle);
    t.chart.defectCarriers = text(TeachingText::DefectCarriers);
    t.chart.generation = text(TeachingText::Generation);
    t.chart.noGame = text(TeachingText::NoGameYet);
    t.chart.colours = {text(TeachingText::Green), text(TeachingText::Red),
                       text(TeachingText::Yellow), text(TeachingText::Orange)};
    t.selectionDifferential = text(TeachingText::SelectionDifferential);
    t.response = text(TeachingText::Response);
    t.realisedHeritability = text(TeachingText::RealisedHeritability);
    // The cross note comes from the pupil block; the other notes come through text() from the
    // teaching block.
    t.noCrossHeritability = text_(kPupilFirstLine + pupil_line::kNoCrossHeritability);
    // The generations titled as the field titles them.
    t.chart.generationTitles = {text_(33), QStringLiteral("2") + text_(8),
                                QStringLiteral("3") + text_(8), text_(9), text_(10)};
    statistics_->setTexts(t);
}

void TeachingTools::error(const QString& message) {
    QMessageBox::critical(&window_, boxTitle(BoxTitle::Error), message);
}

// An invalid code shows an error and returns false, leaving code_ unchanged. If storing fails, the
// error is shown but true is still returned, because the code is still used for this run.
bool TeachingTools::setChallengeCode(const QString& typed) {
    const auto code = game::normaliseChallengeCode(typed.toStdString());
    if (!code) {
        error(text(TeachingText::ChallengeInvalid));
        return false;
    }
    code_ = *code;
    try {
        settings_.writeText(kSection, kKey, code_);
    } catch (const std::exception& refused) {
        error(QString::fromStdString(refused.what()));
    }
    return true;
}

void TeachingTools::askChallengeCode() {
    QInputDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("ChallengeCodeDialog"));
    dialog.setWindowTitle(text(TeachingText::ChallengeTitle));
    dialog.setLabelText(text(TeachingText::ChallengePrompt));
    dialog.setTextValue(QString::fromStdString(code_));
    if (auto* label = dialog.findChild<QLabel*>()) {
        label->setWordWrap(true);
    }
    // Accepting reopens the same dialog, keeping the typed text, until a valid code is set or the
    // dialog is cancelled.
    while (dialog.exec() == QDialog::Accepted) {
        if (setChallengeCode(dialog.textValue())) {
            return;
        }
    }
}

// A code reseeds the game random from the code, so the same code gives the same game. Clearing the
// code after such a game reseeds from the clock once. Otherwise the random is left as it is.
void TeachingTools::beforeStart() {
    if (!code_.empty()) {
        gameRandom_ = genetics::SeededRandom(game::challengeSeed(code_));
        seededFromCode_ = true;
    } else if (seededFromCode_) {
        gameRandom_ = genetics::SeededRandom(genetics::SeededRandom::clockSeed());
        seededFromCode_ = false;
    }
}

void TeachingTools::afterStart() {
    // The code appears in the caption and status line only once the game has a history; the code
    // label is appended to the current title.
    if (!code_.empty() && !session_.history().empty()) {
        const QString shown = text(TeachingText::ChallengeLabel) + QString::fromStdString(code_);
        window_.setWindowTitle(window_.windowTitle() + QStringLiteral(" \u2013 ") + shown);
        places_.statusLine->setText(shown);
    }
    // The item's enabled state and an open statistics window are brought up to date, as after
    // every step.
    afterStep();
}

void TeachingTools::afterStep() {
    // The challenge item is enabled only while the level items are.
    challengeItem_->setEnabled(session_.controls().levelItemsEnabled);
    // A hidden window is not refreshed here; showStatistics refreshes it on opening.
    if (statistics_->isVisible()) {
        showHistory();
    }
}

void TeachingTools::showHistory() {
    statistics_->showHistory(session_.history());
    const auto& breakdown = session_.scoreBreakdown();
    // Without a score breakdown, empty reasons are passed, which hides the score label.
    statistics_->showScoreReasons(
        text_(kPupilFirstLine + pupil_line::kWhyThisScore),
        breakdown ? scoreReasonsText(*breakdown, text_) : QString());
}

void TeachingTools::showStatistics() {
    showHistory();
    // The size hint is applied only when the window is hidden, so a size the user chose stays on
    // later calls.
    if (!statistics_->isVisible()) {
        statistics_->resize(statistics_->sizeHint());
    }
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
}

void TeachingTools::saveGameAsCsv() {
    // Before any game, an information box is shown instead of the file dialog.
    if (session_.history().empty()) {
        QMessageBox::information(&window_, boxTitle(BoxTitle::Information),
                                 text(TeachingText::NothingToSave));
        return;
    }
    // The Documents folder is proposed first, falling back to the home folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // With a challenge code, the code is part of the proposed file name.
    const QString name = code_.empty()
                             ? QStringLiteral("brixel-game.csv")
                             : QStringLiteral("brixel-%1.csv").arg(QString::fromStdString(code_));
    const QString path = QFileDialog::getSaveFileName(
        &window_, text(TeachingText::SaveCsvItem), QDir(folder).filePath(name),
        text(TeachingText::CsvFiles) + QStringLiteral(" (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) {
        saveCsvTo(path);
    }
}

bool TeachingTools::saveCsvTo(const QString& path) {
    // The check is repeated here so this method holds on its own when called without the dialog.
    if (session_.history().empty()) {
        QMessageBox::information(&window_, boxTitle(BoxTitle::Information),
                                 text(TeachingText::NothingToSave));
        return false;
    }
    const std::string csv = game::gameCsv(session_.history());
    // A nonzero result is an error number, turned into text by strerror.
    const int failure =
        scores::replaceFileAtomically(QDir::toNativeSeparators(path).toStdString(), csv);
    if (failure != 0) {
        error(text(TeachingText::SaveRefused) + QDir::toNativeSeparators(path) +
              QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    // On success, the status line shows the native path of the saved file.
    places_.statusLine->setText(text(TeachingText::Saved) + QDir::toNativeSeparators(path));
    return true;
}

}  // namespace shell
