// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "game/generation_statistics.h"

namespace shell {

// The statistics of a game's generations drawn on one surface: mean length with one standard
// deviation either side per generation (a plot), the flower colours per generation (stacked
// bars in the flower colours), the defect carriers at level 3, and between two generations the
// step that led from one to the next: S, R and R/S. Everything is laid out from the font, so it
// scales with the screen.
class StatisticsChart : public QWidget {
    Q_OBJECT
  public:
    struct Texts {
        QString meanTitle;
        QString coloursTitle;
        QString defectCarriers;
        QString generation;
        QString noGame;
        std::array<QString, 4> colours;  // green, red, yellow, orange
        // The generations as the field titles them ("1 of 5 generations" ... "Hybrids");
        // an empty title is shown as the generation's number from 1.
        std::array<QString, 5> generationTitles;
    };

    explicit StatisticsChart(QWidget* parent = nullptr);

    void setTexts(Texts texts);
    // level decides whether defect carriers are shown (level 3 only).
    void setStatistics(std::vector<game::GenerationStatistics> statistics, int level);
    const std::vector<game::GenerationStatistics>& statistics() const { return statistics_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Draws the whole chart into the rectangle.
    void paint(QPainter& painter, const QRect& area) const;
    // Generation 0..4 titled as on the field, cut to the width.
    QString generationTitle(const QFontMetrics& metrics, int generation, int width) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Texts texts_;
    std::vector<game::GenerationStatistics> statistics_;
    int level_ = 1;
};

// A number as the chart shows it: the locale's decimal separator, the given decimals.
QString chartNumber(double value, int decimals);

// The R/S the chart shows for a generation's step: the number with two decimals for a step of
// selfing; "–" for no step, an S of 0, and the cross (generation 3 to the hybrids), whose R/S
// is no heritability.
QString shownRealisedHeritability(const game::GenerationStatistics& statistics);

}  // namespace shell
