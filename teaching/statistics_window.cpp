#include "teaching/statistics_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "game/generation_statistics.h"

namespace shell {

StatisticsWindow::StatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    auto* layout = new QVBoxLayout(this);
    chart_ = new StatisticsChart(this);
    chart_->setObjectName(QStringLiteral("StatisticsChart"));
    layout->addWidget(chart_, 1);
    for (QLabel*& label : explanations_) {
        label = new QLabel(this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
}

void StatisticsWindow::setTexts(const Texts& texts) {
    setWindowTitle(texts.title);
    chart_->setTexts(texts.chart);
    explanations_[0]->setText(texts.selectionDifferential);
    explanations_[1]->setText(texts.response);
    explanations_[2]->setText(texts.realisedHeritability);
    explanations_[3]->setText(texts.noCrossHeritability);
}

void StatisticsWindow::showHistory(const game::GameHistory& history) {
    chart_->setStatistics(game::generationStatistics(history.generations()), history.level());
}

}  // namespace shell
