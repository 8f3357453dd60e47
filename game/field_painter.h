#pragma once

#include <QImage>
#include <QString>

#include "game/field_view.h"
#include "genetics/phenotype.h"

namespace game {

// Draws the field into an off-screen image: the ground line, the length scale, the 20 plants
// with their pots, twigs, flowers and names, the gaps between families, the defect picture, and
// the selection markers. The image's size is the field's size; nothing else is kept.
class FieldPainter {
  public:
    static constexpr int kSlotWidth = 25;

    // The colours of the field.
    static QColor background() { return {250, 255, 250}; }
    static QColor navy() { return {0, 0, 128}; }
    static QColor stemGreen() { return {0, 128, 0}; }
    static QColor textGrey() { return {128, 128, 128}; }
    static QColor maroon() { return {128, 0, 0}; }

    // defectPicture is drawn opaque over every plant that carries a defect.
    FieldPainter(QImage& surface, QImage defectPicture);

    // The surface as it is before the first game: light grey inside a green frame.
    void prepare();
    // The field's background all over.
    void clear();
    // Clears the field, then draws the ground line and all twenty plants.
    void drawField(const FieldView& view);
    // One plant in slot i (1..20).
    void drawPlant(int slot, int length, genetics::Rgb colour, const QString& name);
    // The marker under slot i: a maroon dot when selected, the empty pot otherwise.
    void drawMarker(int slot, bool selected);

    // The field's size in its own coordinates; an image for a high-density screen has more
    // pixels than that, and QPainter scales the drawing to them.
    int width() const { return static_cast<int>(surface_.deviceIndependentSize().width()); }
    int height() const { return static_cast<int>(surface_.deviceIndependentSize().height()); }

  private:
    QImage& surface_;
    QImage defectPicture_;
};

// The field's fonts: the length numbers, and the names and scale labels.
QFont fieldNumberFont();
QFont fieldNameFont();

}  // namespace game
