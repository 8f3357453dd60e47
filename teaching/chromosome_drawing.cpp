// SPDX-License-Identifier: GPL-3.0-or-later
#include "teaching/chromosome_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "teaching/look_inside_texts.h"

namespace shell {
namespace {

// The layout is in pixels on a 640-wide canvas. The map span used by xAt is 640 - 96 - 24 = 520
// pixels.
constexpr int kWidth = 640;
constexpr int kLeft = 96;  // room for "Chromosome n"
constexpr int kRight = 24;
constexpr int kTop = 6;
// Each pair takes a 78-pixel block. Its two lines sit 26 and 50 pixels below the block's top,
// which leaves 24 pixels between them for the position labels.
constexpr int kPairHeight = 78;
constexpr int kUpperLine = 26;  // from the top of a pair's block
constexpr int kLowerLine = 50;
constexpr int kLineThickness = 8;
// The four legend rows hold the two halves, the crossover mark and the optional note on alleles
// marked "*".
constexpr int kLegendRow = 18;
constexpr int kLegendRows = 4;

const QColor kInk(40, 40, 40);
const QColor kGrey(128, 128, 128);

QString parentName(const std::optional<genetics::PedigreeEntry>& parent,
                   const ChromosomeDrawing::Texts& texts) {
    // A missing parent is shown as the founder, using the language line instead of a plant name.
    return parent ? QString::fromStdString(parent->name) : texts(look_inside_line::kTheFounder);
}

}  // namespace

ChromosomeDrawing::ChromosomeDrawing(Texts texts, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)) {
    // Before any inspection the hint assumes five pairs, so even an empty widget has the full-size
    // minimum.
    setMinimumSize(sizeHint());
}

QSize ChromosomeDrawing::sizeHint() const {
    // At least one pair's height is kept even for an empty inspection. With five pairs the height
    // is 6 + 5*78 + 4*18 + 8 = 476.
    const int pairs =
        inspection_ ? std::max<int>(1, static_cast<int>(inspection_->pairs.size())) : 5;
    return {kWidth, kTop + pairs * kPairHeight + kLegendRows * kLegendRow + 8};
}

QColor ChromosomeDrawing::stretchColour(int half, std::optional<int> parentHomolog) {
    // The upper half uses blues and the lower half oranges. The darker shade is the parent's
    // homolog 0 and the lighter one homolog 1.
    if (!parentHomolog) {
        return QColor(175, 175, 175);
    }
    if (half == 0) {
        return *parentHomolog == 0 ? QColor(40, 90, 200) : QColor(140, 185, 245);
    }
    return *parentHomolog == 0 ? QColor(200, 90, 20) : QColor(245, 185, 120);
}

int ChromosomeDrawing::xAt(double centimorgans) const {
    const double span = kWidth - kLeft - kRight;
    // Every pair shares one scale set by the longest pair. With scaleLength_ 100, 50 cM lands at
    // 96 + 260 = 356. Adding 0.5 before truncation rounds non-negative positions to the nearest
    // pixel.
    return kLeft + static_cast<int>(centimorgans / scaleLength_ * span + 0.5);
}

int ChromosomeDrawing::lineY(int pair, int half) const {
    // Pair numbers start at 1. For example, the lower line of pair 2 is at 6 + 78 + 50 = 134.
    return kTop + (pair - 1) * kPairHeight + (half == 0 ? kUpperLine : kLowerLine);
}

void ChromosomeDrawing::setInspection(const genetics::PlantInspection& inspection) {
    inspection_ = inspection;
    // The scale never falls below 100 cM, so short chromosomes are not stretched across the full
    // width.
    scaleLength_ = 100.0;
    for (const auto& pair : inspection.pairs) {
        scaleLength_ = std::max(scaleLength_, pair.length);
    }
    // Label positions depend on scaleLength_ through xAt, so layOut must run after the scale is
    // set.
    layOut();
    update();
}

// Every text of the drawing, with its place: the pairs' names, the alleles above the upper line
// and below the lower one, the positions between the lines, and the legend.
void ChromosomeDrawing::layOut() {
    // Clearing comes first so that, without an inspection, there is nothing to paint but the
    // background.
    labels_.clear();
    swatches_.clear();
    if (!inspection_) {
        return;
    }
    QFont small = font();
    small.setPointSize(7);
    const QFontMetrics fm(font());
    const QFontMetrics sm(small);
    auto centred = [&](const QFontMetrics& m, const QString& text, int x, int top) {
        const int w = m.horizontalAdvance(text);
        // The small flag comes from comparing the metrics object's address with sm. Only the
        // position labels, measured with sm, are painted grey in the 7-point font.
        return Label{QRect(x - w / 2, top, w, m.height()), text, &m == &sm};
    };
    bool marked = false;
    for (const auto& pair : inspection_->pairs) {
        const int top = kTop + (pair.number - 1) * kPairHeight;
        const QString name = texts_(look_inside_line::kChromosome).arg(pair.number);
        labels_.push_back({QRect(4, top + (kUpperLine + kLowerLine) / 2 - fm.height() / 2,
                                 fm.horizontalAdvance(name), fm.height()),
                           name});
        for (const auto& locus : pair.loci) {
            const int x = xAt(locus.position);
            // The upper allele sits above the upper line, and its box ends 2 pixels above the
            // band's top edge.
            labels_.push_back(
                centred(fm, QString::fromStdString(locus.first.name), x,
                        lineY(pair.number, 0) - kLineThickness / 2 - 2 - fm.height()));
            // Only the second-half allele is checked for being set at the start. Any mark at all
            // adds the explanatory note to the legend.
            const QString mark = locus.second.origin.setAtStart ? QStringLiteral("*") : QString();
            marked |= locus.second.origin.setAtStart;
            labels_.push_back(centred(fm, QString::fromStdString(locus.second.name) + mark, x,
                                      lineY(pair.number, 1) + kLineThickness / 2 + 2));
            labels_.push_back(
                centred(sm, QString::number(locus.position), x,
                        (lineY(pair.number, 0) + lineY(pair.number, 1)) / 2 - sm.height() / 2));
        }
    }
    // The legend: one row per half, with its two colours, and the crossover mark.
    const int legendTop = kTop + static_cast<int>(inspection_->pairs.size()) * kPairHeight;
    // Index 0 is the giver of the first half and index 1 the giver of the second. Both rows and
    // their captions use these names.
    const QString givers[2] = {parentName(inspection_->firstParent, texts_),
                               parentName(inspection_->secondParent, texts_)};
    for (int half = 0; half <= 1; ++half) {
        const int y = legendTop + half * kLegendRow;
        const QString line =
            texts_(half == 0 ? look_inside_line::kUpperLine : look_inside_line::kLowerLine)
                .arg(givers[half]);
        int x = 4;
        labels_.push_back({QRect(x, y, fm.horizontalAdvance(line), fm.height()), line});
        // Each legend row flows left to right: the row text, then for each homolog a 12×8 swatch
        // and its caption. The gaps are 12 pixels, and each caption starts 18 pixels after its
        // swatch.
        x += fm.horizontalAdvance(line) + 12;
        for (int homolog = 0; homolog <= 1; ++homolog) {
            const QString from = texts_(homolog == 0 ? look_inside_line::kFromFirstHalf
                                                     : look_inside_line::kFromSecondHalf)
                                     .arg(givers[half]);
            swatches_.push_back(
                {QRect(x, y + fm.height() / 2 - 4, 12, 8), stretchColour(half, homolog)});
            x += 18;
            labels_.push_back({QRect(x, y, fm.horizontalAdvance(from), fm.height()), from});
            x += fm.horizontalAdvance(from) + 12;
        }
    }
    const QString cross = texts_(look_inside_line::kCrossover);
    labels_.push_back(
        {QRect(4, legendTop + 2 * kLegendRow, fm.horizontalAdvance(cross), fm.height()), cross});
    if (marked) {
        const QString note = texts_(look_inside_line::kSetAtStart);
        labels_.push_back(
            {QRect(4, legendTop + 3 * kLegendRow, fm.horizontalAdvance(note), fm.height()), note});
    }
    // The minimum width grows past 640 when any label reaches further, plus 8 pixels of margin, so
    // long texts are not cut off.
    int right = kWidth;
    for (const Label& label : labels_) {
        right = std::max(right, label.box.right() + 8);
    }
    setMinimumSize(std::max(sizeHint().width(), right), sizeHint().height());
}

void ChromosomeDrawing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is always cleared, so a widget without an inspection shows plain white.
    p.fillRect(rect(), Qt::white);
    if (!inspection_) {
        return;
    }
    QFont small = font();
    small.setPointSize(7);

    for (const auto& pair : inspection_->pairs) {
        for (int half = 0; half <= 1; ++half) {
            const genetics::HomologView& homolog = half == 0 ? pair.first : pair.second;
            const int y = lineY(pair.number, half);
            for (const auto& s : homolog.stretches) {
                // The lower corner is one pixel up because QRect's point form is inclusive, so the
                // band is exactly kLineThickness pixels tall.
                p.fillRect(QRect(QPoint(xAt(s.from), y - kLineThickness / 2),
                                 QPoint(xAt(s.to), y + kLineThickness / 2 - 1)),
                           stretchColour(half, s.parentHomolog));
            }
            p.setPen(QPen(kInk, 2));
            // Each crossover is an X, 10 pixels wide and 12 tall, centred on its line.
            for (double c : homolog.crossovers) {
                const int x = xAt(c);
                p.drawLine(x - 5, y - 6, x + 5, y + 6);
                p.drawLine(x - 5, y + 6, x + 5, y - 6);
            }
        }
        // Each locus: a mark across both lines.
        p.setPen(QPen(kInk, 1));
        // The tick runs from one pixel above each band's top edge to its bottom edge, on both
        // lines of the pair.
        for (const auto& locus : pair.loci) {
            const int x = xAt(locus.position);
            p.drawLine(x, lineY(pair.number, 0) - kLineThickness / 2 - 1, x,
                       lineY(pair.number, 0) + kLineThickness / 2);
            p.drawLine(x, lineY(pair.number, 1) - kLineThickness / 2 - 1, x,
                       lineY(pair.number, 1) + kLineThickness / 2);
        }
    }

    // Painting order matters: stretches and marks first, then the legend swatches, then all text
    // on top.
    for (const Swatch& swatch : swatches_) {
        p.fillRect(swatch.box, swatch.colour);
    }

    for (const Label& label : labels_) {
        p.setFont(label.small ? small : font());
        p.setPen(label.small ? kGrey : kInk);
        // TextDontClip lets text that outgrows its measured box still draw in full.
        p.drawText(label.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.text);
    }
}

}  // namespace shell
