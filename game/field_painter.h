// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QString>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "game/field_view.h"
#include "game/flower_look.h"
#include "genetics/phenotype.h"

class QPainter;

namespace game {

// Draws the field into an off-screen image: the ground line, the length scale, the 20 plants
// with their pots, twigs, flowers and names, the gaps between families, the defect picture, and
// the selection markers. The image's size is the field's size.
//
// The field is redrawn whole at every step, so the painter is quick about it (Stamped): shapes
// that recur unchanged (a twig with its flower dot, the top dot, the pot, the selected marker)
// are drawn once into a stamp and then copied pixel by pixel; texts are shaped once and kept;
// and the length scale that every plant draws again arrives with the cleared field, from a
// picture of the empty field made once. The pixels are exactly those of drawing every shape
// and text with QPainter as it comes (Plain), which is also what a surface of a fractional
// pixel ratio or of another pixel format gets; a surface too small for the scale to lie clear
// of the plants gets the scale with every plant.
class FieldPainter {
  public:
    static constexpr int kSlotWidth = 25;

    enum class Drawing { Stamped, Plain };

    // The colours of the field.
    static QColor background() { return {250, 255, 250}; }
    static QColor navy() { return {0, 0, 128}; }
    static QColor stemGreen() { return {0, 128, 0}; }
    static QColor textGrey() { return {128, 128, 128}; }
    static QColor maroon() { return {128, 0, 0}; }

    // defectPicture is drawn opaque over every plant that carries a defect.
    FieldPainter(QImage& surface, QImage defectPicture, Drawing drawing = Drawing::Stamped);
    ~FieldPainter();

    // The surface as it is before the first game: light grey inside a green frame.
    void prepare();
    // The field's background all over.
    void clear();
    // Clears the field, then draws the ground line and all twenty plants.
    void drawField(const FieldView& view);
    // One plant in slot i (1..20).
    void drawPlant(int slot, int length, genetics::Rgb colour, const QString& name);
    // The marker under slot i: a dot in selectedMarkerFill() when selected, the empty pot
    // otherwise.
    void drawMarker(int slot, bool selected);
    // The selected marker's fill: maroon; navy with the colour-blind-safe flowers, whose dark
    // red would look the same as a maroon marker.
    QColor selectedMarkerFill() const { return colourBlindSafe_ ? navy() : maroon(); }

    // Colour-blind-safe flowers (off at first): the flowers of the next drawing carry a shape
    // per colour, in the palette of colourBlindSafeFlowerLook.
    void setColourBlindSafe(bool on) { colourBlindSafe_ = on; }
    bool colourBlindSafe() const { return colourBlindSafe_; }

    // The field's size in its own coordinates; an image for a high-density screen has more
    // pixels than that, and QPainter scales the drawing to them.
    int width() const { return static_cast<int>(surface_.deviceIndependentSize().width()); }
    int height() const { return static_cast<int>(surface_.deviceIndependentSize().height()); }

  private:
    // The shapes that are stamped, each placed by one point: a twig and its dot by the twig's
    // foot on the stem, the top dot by the stem's top, the pot and the markers by the slot's x
    // and the field's height.
    enum class Shape { LeftTwig, RightTwig, TopDot, Pot, SelectedMarker };
    struct Pixel {
        int dx;
        int dy;
        QRgb rgb;
    };
    using Stamp = std::vector<Pixel>;

    // The colour of a shape, and for the flower dots their form and size.
    struct Look {
        QColor colour;
        FlowerMark mark = FlowerMark::Disc;
        bool plain = false;  // the smaller twig dots of a plain (green) plant
    };
    // A shape in a colour as the ordinary field draws it: a disc, smaller on a green twig.
    static Look ordinaryLook(const QColor& colour);

    // Draws a shape with QPainter: the one description of its pixels.
    static void drawShape(QPainter& p, Shape shape, int x, int y, const Look& look);
    // Puts a shape down: its stamp when it has one, else drawShape with the painter given, or
    // with a painter of its own when none is.
    void put(QPainter* p, Shape shape, int x, int y, const Look& look);
    // The stamp of a shape in a look, made on first use; null when the shape cannot be
    // stamped exactly (the drawing would then differ from QPainter's).
    const Stamp* stamp(Shape shape, const Look& look);

    bool stamping() const;
    // The length scale, as every plant draws it again: the ticks, then (after the plant's
    // length number) the labels.
    void drawTicks(QPainter& p) const;
    void drawLabels(QPainter& p) const;
    void drawPlantOn(QPainter& p, int slot, int length, const Look& flowers, const QString& name,
                     bool withScale);
    // The cleared field with the ground line and the scale as twenty plants leave it, when
    // the plants cannot reach the scale on a surface of this size.
    const QImage* emptyField();

    // A text shaped once: its glyphs as drawText would place them from the origin, and its
    // width as QFontMetrics::horizontalAdvance gives it.
    struct ShapedText {
        QList<QGlyphRun> runs;
        int width = 0;
    };
    const ShapedText& shaped(QHash<QString, ShapedText>& cache, const QFont& font,
                             const QString& text);
    // Text with its top-left corner at (x, y).
    static void drawShaped(QPainter& p, const ShapedText& text, int x, int y, int ascent);

    QImage& surface_;
    QImage defectPicture_;
    Drawing drawing_;
    QFont numberFont_;
    QFont nameFont_;
    int numberAscent_;
    int nameAscent_;
    QHash<QString, ShapedText> numbers_;
    QHash<QString, ShapedText> names_;
    // By shape, colour, mark, plain, ratio.
    std::map<std::tuple<int, QRgb, int, bool, int>, std::optional<Stamp>> stamps_;
    QImage emptyField_;
    // The rows of the empty field that hold more than the background: [first, last) pairs.
    std::vector<std::pair<int, int>> emptyFieldRows_;
    bool colourBlindSafe_ = false;
};

// The field's fonts: the length numbers, and the names and scale labels.
QFont fieldNumberFont();
QFont fieldNameFont();

}  // namespace game
