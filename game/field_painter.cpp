#include "game/field_painter.h"

#include <QFontMetrics>
#include <QPainter>

namespace game {
namespace {

QColor toColour(genetics::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// A box given by two corners, normalised, covering the pixels from its smaller corner up to, but
// not including, its larger one: a box from x - 6 to x + 6 is twelve pixels across.
QRect box(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return {left, top, std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1};
}

QPen pen(const QColor& colour, int width) {
    QPen p(colour);
    p.setWidth(width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

void ellipse(QPainter& p, const QColor& outline, const QBrush& fill, const QRect& r) {
    p.setPen(pen(outline, 1));
    p.setBrush(fill);
    p.drawEllipse(r);
}

// Text with its top-left corner at (x, y).
void textAt(QPainter& p, int x, int y, const QString& text) {
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

}  // namespace

QFont fieldNumberFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    return f;
}

QFont fieldNameFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(9);
    return f;
}

FieldPainter::FieldPainter(QImage& surface, QImage defectPicture)
    : surface_(surface), defectPicture_(std::move(defectPicture)) {}

void FieldPainter::prepare() {
    QPainter p(&surface_);
    p.fillRect(QRect(0, 0, width(), height()), QColor(222, 222, 222));
    p.setPen(pen(stemGreen(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box(0, 0, width(), height()));
}

void FieldPainter::clear() {
    surface_.fill(background());
}

void FieldPainter::drawField(const FieldView& view) {
    clear();
    const int h = height();
    {
        QPainter p(&surface_);
        p.setPen(pen(navy(), 3));
        p.drawLine(13, h - 23, width() - 66, h - 23);
    }
    for (int i = 1; i <= genetics::kFieldSlots; ++i) {
        const genetics::PlantResult& result = view.results[i];
        drawPlant(i, result.length, genetics::colourRgb(result.colour),
                  QString::fromStdString(view.names[i]));

        QPainter p(&surface_);
        if (!result.sameFamily && i > 1 && view.gapMarkers) {
            const int x = kSlotWidth * i;
            p.setPen(pen(background(), 5));
            p.drawLine(x - 14, h - 23, x - 12, h - 23);
        }
        if (result.defects > 0) {
            p.drawImage(QPoint(kSlotWidth * i - 12, h - 280), defectPicture_);
        }
    }
}

void FieldPainter::drawPlant(int slot, int length, genetics::Rgb rgb, const QString& name) {
    const int w = width();
    const int h = height();
    const int x = kSlotWidth * slot;
    const int base = h - 40;
    const int top = base - length;
    const QColor colour = toColour(rgb);
    const bool plain = rgb == genetics::colourRgb(genetics::FlowerColour::Green);

    QPainter p(&surface_);

    // The length scale, drawn again with every plant.
    p.setPen(pen(navy(), 1));
    p.drawLine(0, h - 140, 8, h - 140);
    p.drawLine(w - 30, h - 140, w - 25, h - 140);
    p.drawLine(0, h - 240, 8, h - 240);
    p.drawLine(w - 30, h - 240, w - 25, h - 240);

    p.setPen(textGrey());
    p.setFont(fieldNumberFont());
    textAt(p, x - 10, 5, QString::number(length));
    p.setFont(fieldNameFont());
    textAt(p, w - 25, h - 146, QStringLiteral("100"));
    textAt(p, w - 25, h - 246, QStringLiteral("200"));
    const int nameWidth = p.fontMetrics().horizontalAdvance(name);
    textAt(p, x - nameWidth / 2, base, name);

    // The pot, which is also the unselected marker.
    ellipse(p, navy(), background(), box(x - 6, h - 4, x + 6, h - 16));

    if (length > 0) {
        p.setPen(pen(stemGreen(), 2));
        p.drawLine(x, base, x, top);
    }

    const int dot = plain ? 7 : 8;  // green twig dots are one pixel smaller
    for (int m = 1; m <= length; ++m) {
        const int y = base - m;
        if (m % 15 == 0) {
            p.setPen(pen(stemGreen(), 1));
            p.drawLine(x, y, x - 5, y - 5);
            ellipse(p, colour, colour, box(x - 3, y - 3, x - dot, y - dot));
        }
        if ((m + 9) % 15 == 0) {
            p.setPen(pen(stemGreen(), 1));
            p.drawLine(x, y, x + 5, y - 5);
            ellipse(p, colour, colour, box(x + 3, y - 3, x + dot, y - dot));
        }
    }

    ellipse(p, colour, colour, box(x - 3, top + 2, x + 2, top - 3));
}

void FieldPainter::drawMarker(int slot, bool selected) {
    const int x = kSlotWidth * slot;
    const int h = height();
    QPainter p(&surface_);
    if (selected) {
        ellipse(p, navy(), maroon(), box(x - 5, h - 15, x + 5, h - 5));
    } else {
        ellipse(p, navy(), background(), box(x - 6, h - 16, x + 6, h - 4));
    }
}

}  // namespace game
