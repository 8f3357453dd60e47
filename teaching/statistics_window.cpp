// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/statistics_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "game/generation_statistics.h"

namespace shell {

// The Qt::Window flag makes this a top-level window of its own while the parent still owns and
// deletes it.
StatisticsWindow::StatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    auto* layout = new QVBoxLayout(this);
    chart_ = new StatisticsChart(this);
    chart_->setObjectName(QStringLiteral("StatisticsChart"));
    // A stretch of 1 gives the chart all spare height, while the labels keep their natural height.
    layout->addWidget(chart_, 1);
    // The four labels are, in order, S, R, R/S and the note on the cross; setTexts fills them by
    // these indexes.
    for (QLabel*& label : explanations_) {
        label = new QLabel(this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    scoreReasons_ = new QLabel(this);
    scoreReasons_->setObjectName(QStringLiteral("scoreReasons"));
    scoreReasons_->setWordWrap(true);
    // Plain text keeps the newlines between reasons and shows them without any markup.
    scoreReasons_->setTextFormat(Qt::PlainText);
    scoreReasons_->hide();
    layout->addWidget(scoreReasons_);
}

void StatisticsWindow::setTexts(const Texts& texts) {
    setWindowTitle(texts.title);
    chart_->setTexts(texts.chart);
    explanations_[0]->setText(texts.selectionDifferential);
    explanations_[1]->setText(texts.response);
    explanations_[2]->setText(texts.realisedHeritability);
    explanations_[3]->setText(texts.noCrossHeritability);
}

void StatisticsWindow::showScoreReasons(const QString& heading, const QString& reasons) {
    // Empty reasons clear and hide the label; otherwise the heading goes on its own line above
    // them.
    scoreReasons_->setText(reasons.isEmpty() ? QString() : heading + QLatin1Char('\n') + reasons);
    scoreReasons_->setVisible(!reasons.isEmpty());
}

QString StatisticsWindow::scoreReasons() const {
    return scoreReasons_->text();
}

void StatisticsWindow::showHistory(const game::GameHistory& history) {
    // The statistics are recomputed from the whole history on every call.
    chart_->setStatistics(game::generationStatistics(history.generations()), history.level());
}

}  // namespace shell
