// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "genetics/plant_inspection.h"

namespace shell {

// The five chromosome pairs of a plant, drawn to scale in centimorgans: per pair the upper line
// is the plant's first half and the lower line its second; each stretch is coloured by the
// homolog of the parent it came from, every locus is marked with its two alleles, and the
// crossovers of the meioses that made the halves are crossed out on their line. A legend of
// the colours follows.
class ChromosomeDrawing : public QWidget {
    Q_OBJECT
  public:
    using Texts = std::function<QString(int offset)>;  // a line of the block, by its offset

    explicit ChromosomeDrawing(Texts texts, QWidget* parent = nullptr);

    // Draws this plant from now on; the texts are taken again.
    void setInspection(const genetics::PlantInspection& inspection);

    // A text as drawn, with its box in the widget.
    struct Label {
        QRect box;
        QString text;
        bool small = false;  // the positions
    };
    const std::vector<Label>& labels() const { return labels_; }

    // Where the drawing puts a map position on the lines, and the middle of a homolog's line
    // (pair 1..5, half 0 or 1).
    int xAt(double centimorgans) const;
    int lineY(int pair, int half) const;

    // The colour of a stretch of a half (0 first, 1 second) from a parent's homolog (0, 1), or
    // grey when its origin is unknown.
    static QColor stretchColour(int half, std::optional<int> parentHomolog);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void layOut();

    Texts texts_;
    std::optional<genetics::PlantInspection> inspection_;
    double scaleLength_ = 100.0;
    std::vector<Label> labels_;
    struct Swatch {
        QRect box;
        QColor colour;
    };
    std::vector<Swatch> swatches_;  // the legend's colours
};

}  // namespace shell
