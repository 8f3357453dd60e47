// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/statistics_chart.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "genetics/phenotype.h"

namespace shell {
namespace {

// The chart always lays out this many columns, however many generations the statistics hold.
constexpr int kGenerations = genetics::kLastGeneration + 1;
const QColor kInk(40, 40, 40);
const QColor kGrid(215, 215, 215);
const QColor kMean(0, 70, 160);

// The index is cast straight to FlowerColour; the chart passes 0 to 3, the same order as
// Texts::colours.
QColor flowerColour(int index) {
    const genetics::Rgb rgb = genetics::colourRgb(static_cast<genetics::FlowerColour>(index));
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A round step for an axis that covers span in about `ticks` steps: 1, 2 or 5 times a power of
// ten.
double niceStep(double span, int ticks) {
    // The floor keeps log10 finite when the span is 0. Example: niceStep(120, 4) gives raw 30 and
    // power 10; 1×10 and 2×10 are below 30, so 5×10 = 50 is returned.
    const double raw = std::max(span / ticks, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10.0 * power;
}

}  // namespace

QString chartNumber(double value, int decimals) {
    // Anything that rounds to zero at this many decimals becomes exactly 0; for example, -0.04
    // with one decimal prints as "0.0". The separator comes from the default QLocale.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) {
        value = 0.0;  // no "-0.0"
    }
    return QLocale().toString(value, 'f', decimals);
}

StatisticsChart::StatisticsChart(QWidget* parent) : QWidget(parent) {
    // Auto-fill with a white Window colour keeps the widget white even where paint() draws
    // nothing.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void StatisticsChart::setTexts(Texts texts) {
    texts_ = std::move(texts);
    update();
}

void StatisticsChart::setStatistics(std::vector<game::GenerationStatistics> statistics, int level) {
    statistics_ = std::move(statistics);
    level_ = level;
    update();
}

// Both hints scale with the font; a 16-pixel line height asks for 640×544.
QSize StatisticsChart::sizeHint() const {
    const int em = fontMetrics().height();
    return {em * 40, em * 34};
}

QSize StatisticsChart::minimumSizeHint() const {
    const int em = fontMetrics().height();
    return {em * 30, em * 28};
}

void StatisticsChart::paintEvent(QPaintEvent*) {
    // paint() takes any painter and rectangle, so the same drawing also works outside a paint
    // event.
    QPainter painter(this);
    paint(painter, rect());
}

QString shownRealisedHeritability(const game::GenerationStatistics& statistics) {
    // R/S is a heritability only where a plant pollinated itself: the cross joins two plants,
    // so its R/S is left out (the window's note says why).
    const bool cross = statistics.generation == kGenerations - 2;
    // A dash is shown when there is no step, when the step has no R/S value, or when the step is
    // the cross.
    if (!statistics.step || !statistics.step->realisedHeritability || cross) {
        return QStringLiteral("–");
    }
    return chartNumber(*statistics.step->realisedHeritability, 2);
}

QString StatisticsChart::generationTitle(const QFontMetrics& metrics, int generation,
                                        int width) const {
    // at() throws for a generation outside 0 to 4, the array's range.
    const QString& title = texts_.generationTitles.at(static_cast<std::size_t>(generation));
    const QString shown = title.isEmpty() ? QString::number(generation + 1) : title;
    return metrics.elidedText(shown, Qt::ElideRight, width);
}

void StatisticsChart::paint(QPainter& painter, const QRect& area) const {
    // save() and restore() hand the painter back to the caller unchanged; both the early return
    // and the end restore it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.fillRect(area, Qt::white);
    const QFontMetrics fm(font());
    const int em = fm.height();
    const int pad = em / 2;

    // With no statistics, only the noGame text is drawn, centred and inset by one em.
    if (statistics_.empty()) {
        painter.setPen(kInk);
        painter.drawText(area.adjusted(em, em, -em, -em), Qt::AlignCenter | Qt::TextWordWrap,
                         texts_.noGame);
        painter.restore();
        return;
    }

    // Columns: one per generation, 0 to 4, always five so the picture does not move as the game
    // goes on. The left margin holds the axis numbers.
    // The left margin holds the axis numbers and the row names under the bars, but never more
    // than a quarter of the width; a longer name is cut short there.
    int labelWidth = fm.horizontalAdvance(QStringLiteral("0000"));
    // The margin is at least as wide as "0000" and is widened for the longest row name; the next
    // line caps it at a quarter of the width.
    for (const QString& name : {texts_.generation, texts_.defectCarriers}) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(name));
    }
    const int axisWidth = std::min(labelWidth, area.width() / 4) + pad;
    const int left = area.left() + em + axisWidth;
    const int right = area.right() - em;
    // Example: a plot width of 500 with five columns gives a column of 100; generation 2 is then
    // centred at left + 250.
    const double column = double(right - left) / kGenerations;
    const auto columnCentre = [&](int g) { return left + column * (g + 0.5); };

    // Heights: the plot takes what the rest leaves.
    const int stepRows = 3;
    const int top = area.top() + pad;
    const int barsHeight = std::max(em * 5, area.height() / 4);
    // The rows under the bars: the generation titles plus the S, R and R/S rows, a pad, and one
    // more em for the defect-carrier row at level 3.
    const int bottomBlock = em * (stepRows + 1) + pad + (level_ == 3 ? em : 0);
    const int plotTop = top + em + pad;
    // The layout is worked out from the bottom up: rows, bars and the colours title are fixed, and
    // the mean plot gets whatever height is left above them.
    const int barsTitleY = area.bottom() - pad - bottomBlock - barsHeight - em - em;
    const int plotBottom = barsTitleY - pad - em;  // the generation numbers below it
    const int barsTop = barsTitleY + em + pad;
    const int barsBottom = barsTop + barsHeight;

    painter.setPen(kInk);
    QFont bold = font();
    bold.setBold(true);

    // --- The mean length plot ---------------------------------------------------------------
    painter.setFont(bold);
    painter.drawText(QRect(left, top, right - left, em), Qt::AlignLeft | Qt::AlignVCenter,
                     texts_.meanTitle);
    painter.setFont(font());
    // The scale must cover every mean plus and minus its deviation.
    double low = 1e300;
    double high = -1e300;
    for (const auto& s : statistics_) {
        low = std::min(low, s.meanLength - s.lengthDeviation);
        high = std::max(high, s.meanLength + s.lengthDeviation);
    }
    // The span is at least 10 so flat data still has a scale. Example: low 42 and high 58 give a
    // span of 16, a step of 5, and a scale running from 40 to 60.
    const double step = niceStep(std::max(high - low, 10.0), 4);
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    // If every value is the same multiple of the step, low equals high; this widens the scale by
    // one step so yOf never divides by zero.
    if (high - low < step) {
        high = low + step;
    }
    // The top of the scale stays a line below the plot's top, for the numbers over the bars.
    const auto yOf = [&](double value) {
        // yOf maps low to plotBottom and high to one em below plotTop.
        return plotBottom - (value - low) / (high - low) * (plotBottom - plotTop - em);
    };
    // Adding half a step lets the top tick survive floating-point drift as the steps add up.
    for (double v = low; v <= high + step / 2; v += step) {
        const double y = yOf(v);
        painter.setPen(QPen(kGrid, 1));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        painter.setPen(kInk);
        painter.drawText(QRectF(area.left() + em / 2.0, y - em / 2.0, axisWidth, em),
                         Qt::AlignRight | Qt::AlignVCenter, chartNumber(v, 0));
    }
    painter.setPen(QPen(kInk, 1));
    painter.drawLine(QPointF(left, plotTop), QPointF(left, plotBottom));
    painter.drawLine(QPointF(left, plotBottom), QPointF(right, plotBottom));
    for (int g = 0; g < kGenerations; ++g) {
        painter.drawText(QRectF(columnCentre(g) - column / 2, plotBottom + 2, column, em),
                         Qt::AlignCenter, generationTitle(fm, g, static_cast<int>(column)));
    }
    QPainterPath meanLine;
    const double whisker = std::max(3.0, em / 3.0);
    const double dot = std::max(3.0, em / 4.0);
    // The line joins the entries in vector order; the first one starts the path.
    for (std::size_t i = 0; i < statistics_.size(); ++i) {
        const auto& s = statistics_[i];
        const double x = columnCentre(s.generation);
        const double y = yOf(s.meanLength);
        i == 0 ? meanLine.moveTo(x, y) : meanLine.lineTo(x, y);
    }
    painter.setPen(QPen(kMean, std::max(1.5, em / 10.0)));
    painter.drawPath(meanLine);
    // Each entry gets a vertical bar from mean + deviation to mean − deviation, with whiskers at
    // both ends and a filled dot at the mean.
    for (const auto& s : statistics_) {
        const double x = columnCentre(s.generation);
        const double up = yOf(s.meanLength + s.lengthDeviation);
        const double down = yOf(s.meanLength - s.lengthDeviation);
        painter.setPen(QPen(kMean, std::max(1.0, em / 14.0)));
        painter.drawLine(QPointF(x, up), QPointF(x, down));
        painter.drawLine(QPointF(x - whisker, up), QPointF(x + whisker, up));
        painter.drawLine(QPointF(x - whisker, down), QPointF(x + whisker, down));
        painter.setBrush(kMean);
        painter.drawEllipse(QPointF(x, yOf(s.meanLength)), dot, dot);
        painter.setBrush(Qt::NoBrush);
    }
    // Each generation's numbers centred over its bar of one deviation either side.
    painter.setPen(kInk);
    // This label sits one em above the upper whisker, which is why yOf leaves that em free below
    // plotTop.
    for (const auto& s : statistics_) {
        const QString label = chartNumber(s.meanLength, 1) + QStringLiteral(" \u00b1 ") +
                              chartNumber(s.lengthDeviation, 1);
        const double up = yOf(s.meanLength + s.lengthDeviation);
        painter.drawText(QRectF(columnCentre(s.generation) - column / 2, up - em - 2, column, em),
                         Qt::AlignCenter, label);
    }

    // --- The flower colours -----------------------------------------------------------------
    painter.setFont(bold);
    painter.drawText(QRect(left, barsTitleY, right - left, em), Qt::AlignLeft | Qt::AlignVCenter,
                     texts_.coloursTitle);
    painter.setFont(font());
    // The legend, right-aligned on the title's line.
    int legendX = right;
    // The legend is built right to left, from colour 3 down to 0: text, then swatch, then a gap.
    // It therefore ends flush with `right`.
    for (int c = 3; c >= 0; --c) {
        const int w = fm.horizontalAdvance(texts_.colours[static_cast<std::size_t>(c)]);
        legendX -= w;
        painter.setPen(kInk);
        painter.drawText(QRect(legendX, barsTitleY, w, em), Qt::AlignVCenter,
                         texts_.colours[static_cast<std::size_t>(c)]);
        legendX -= em * 3 / 4 + pad / 2;
        painter.fillRect(QRect(legendX, barsTitleY + em / 8, em * 3 / 4, em * 3 / 4),
                         flowerColour(c));
        painter.setPen(QPen(kInk, 1));
        painter.drawRect(QRect(legendX, barsTitleY + em / 8, em * 3 / 4, em * 3 / 4));
        legendX -= pad * 2;
    }
    const double barWidth = column * 0.5;
    // Pixels per plant: a generation whose counts add up to kFieldSlots fills the full bar height.
    const double perPlant = double(barsBottom - barsTop) / genetics::kFieldSlots;
    for (const auto& s : statistics_) {
        const double x = columnCentre(s.generation) - barWidth / 2;
        double y = barsBottom;
        // Colours stack bottom-up from 0 to 3; a zero count draws no piece at all.
        for (int c = 0; c < 4; ++c) {
            const int count = s.colourCounts[static_cast<std::size_t>(c)];
            if (count == 0) {
                continue;
            }
            const QRectF piece(x, y - count * perPlant, barWidth, count * perPlant);
            painter.fillRect(piece, flowerColour(c));
            painter.setPen(QPen(kInk, 1));
            painter.drawRect(piece);
            // A count is written only where its piece is at least as tall as the font's ascent; it
            // is white on colours 0 and 1 and ink on the others.
            if (piece.height() >= fm.ascent()) {
                painter.setPen(c == 0 || c == 1 ? Qt::white : kInk);
                painter.drawText(piece, Qt::AlignCenter, QString::number(count));
            }
            y -= count * perPlant;
        }
    }
    painter.setPen(QPen(kInk, 1));
    painter.drawLine(QPointF(left, barsBottom), QPointF(right, barsBottom));
    int rowY = barsBottom + 2;
    // Titles are drawn under every column, including generations not yet played.
    for (int g = 0; g < kGenerations; ++g) {
        painter.drawText(QRectF(columnCentre(g) - column / 2, rowY, column, em), Qt::AlignCenter,
                         generationTitle(fm, g, static_cast<int>(column)));
    }
    painter.drawText(QRect(area.left() + pad, rowY, left - area.left() - pad, em),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(texts_.generation, Qt::ElideRight, left - area.left() - pad));
    rowY += em;
    // The defect row is drawn only at level 3, matching the extra em reserved in bottomBlock.
    if (level_ == 3) {
        painter.drawText(
            QRect(area.left() + pad, rowY, left - area.left() - pad, em),
            Qt::AlignLeft | Qt::AlignVCenter,
            fm.elidedText(texts_.defectCarriers, Qt::ElideRight, left - area.left() - pad));
        for (const auto& s : statistics_) {
            painter.drawText(QRectF(columnCentre(s.generation) - column / 2, rowY, column, em),
                             Qt::AlignCenter, QString::number(s.defectCarriers));
        }
        rowY += em;
    }

    // --- The steps: S, R and R/S between the generations they join ------------------------
    rowY += pad;
    const QString names[stepRows] = {QStringLiteral("S"), QStringLiteral("R"),
                                     QStringLiteral("R/S")};
    for (int r = 0; r < stepRows; ++r) {
        painter.setFont(bold);
        painter.drawText(QRect(area.left() + pad, rowY + r * em, left - area.left() - pad, em),
                         Qt::AlignLeft | Qt::AlignVCenter, names[r]);
    }
    painter.setFont(font());
    for (const auto& s : statistics_) {
        // An entry without a step draws nothing in the S, R and R/S rows.
        if (!s.step) {
            continue;
        }
        // Step values sit on the boundary between two columns. Example: with a column of 100,
        // generation 0's step is centred at left + 100.
        const double x = left + column * (s.generation + 1);  // between g and g + 1
        const QString values[stepRows] = {chartNumber(s.step->selectionDifferential, 1),
                                          chartNumber(s.step->response, 1),
                                          shownRealisedHeritability(s)};
        for (int r = 0; r < stepRows; ++r) {
            painter.drawText(QRectF(x - column / 2, rowY + r * em, column, em), Qt::AlignCenter,
                             values[r]);
        }
    }
    painter.restore();
}

}  // namespace shell
