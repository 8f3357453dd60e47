// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "game/game_history.h"
#include "teaching/statistics_chart.h"

class QLabel;

namespace shell {

// The statistics of the running or last game, generation by generation, in a window of its own
// that stays open beside the game (not modal): the chart and, under it, one line explaining
// each of S, R and R/S.
class StatisticsWindow : public QWidget {
    Q_OBJECT
  public:
    struct Texts {
        QString title;
        StatisticsChart::Texts chart;
        QString selectionDifferential;
        QString response;
        QString realisedHeritability;
        QString noCrossHeritability;  // why the cross has no R/S
    };

    explicit StatisticsWindow(QWidget* parent = nullptr);

    void setTexts(const Texts& texts);
    // How the game's score was made, under its heading, below the notes; empty: none shown.
    void showScoreReasons(const QString& heading, const QString& reasons);
    QString scoreReasons() const;
    // Shows the game's record as it stands.
    void showHistory(const game::GameHistory& history);

    StatisticsChart* chart() const { return chart_; }

  private:
    StatisticsChart* chart_;
    QLabel* explanations_[4];
    QLabel* scoreReasons_ = nullptr;
};

}  // namespace shell
