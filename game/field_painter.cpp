// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/field_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {
namespace {

QColor toColour(genetics::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The green flower colour, built once on first use; ordinaryLook marks a look of exactly this
// colour as plain, which makes its twig dots one pixel smaller.
const QColor& plainColour() {
    static const QColor plain = toColour(genetics::colourRgb(genetics::FlowerColour::Green));
    return plain;
}

// A box given by two corners, normalised, covering the pixels from its smaller corner up to, but
// not including, its larger one: a box from x - 6 to x + 6 is twelve pixels across.
QRect box(int x1, int y1, int x2, int y2) {
    // For example box(10, 20, 22, 8) gives QRect(10, 8, 11, 11); an outlined drawRect or
    // drawEllipse on it covers one pixel more than its width, so x 10 to 21, twelve pixels.
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    return {left, top, std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1};
}

QPen pen(const QColor& colour, int width) {
    // Flat caps end a line at its end points instead of reaching half the pen width past them, as
    // square caps would.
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

// A flower dot of the given mark filling the box r as an ellipse in r with a one-pixel outline
// would: a disc, a ring, a square or a diamond.
void flowerDot(QPainter& p, FlowerMark mark, const QColor& colour, const QRect& r) {
    switch (mark) {
        case FlowerMark::Disc:
            ellipse(p, colour, colour, r);
            break;
        case FlowerMark::Ring:
            ellipse(p, colour, Qt::NoBrush, r);
            break;
        case FlowerMark::Square:
            p.setPen(pen(colour, 1));
            p.setBrush(colour);
            p.drawRect(r);
            break;
        case FlowerMark::Diamond: {
            const int left = r.left();
            const int top = r.top();
            // Right and bottom take the outline's extra pixel, so the diamond reaches exactly as
            // far as the outlined ellipse in the same box.
            const int right = r.left() + r.width();
            const int bottom = r.top() + r.height();
            const int midX = left + r.width() / 2;
            const int midY = top + r.height() / 2;
            const QPoint corners[] = {{midX, top}, {right, midY}, {midX, bottom}, {left, midY}};
            p.setPen(pen(colour, 1));
            p.setBrush(colour);
            p.drawPolygon(corners, 4);
            break;
        }
    }
}

// The stamps are made on a small picture around the shape's point.
constexpr int kStampSize = 40;
// Shapes are drawn at (20, 20) on the 40 x 40 scratch picture, so anything reaching up to 20
// pixels either way fits; the pot, reaching 16 pixels above its point, is the tallest.
constexpr int kStampOrigin = 20;

// The pixel ratio as a whole number, or 0 when it is fractional.
int wholeRatio(const QImage& image) {
    // For example a ratio of 2.0 gives 2 and 1.5 gives 0; 0.5 rounds to 1 but fails the closeness
    // test, so it also gives 0, and stamping is then off.
    const double ratio = image.devicePixelRatio();
    const double whole = std::round(ratio);
    return whole >= 1 && std::abs(ratio - whole) < 1e-9 ? static_cast<int>(whole) : 0;
}

// put writes QRgb values straight into the scan lines, which only these 32-bit formats store as
// is; stamp pixels are fully opaque, so premultiplied and straight values agree.
bool fourBytesPerPixel(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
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

// surface_ is held by reference, so the image must outlive the painter. The two ascents are
// measured once against the surface's own metrics for the stamped text path.
FieldPainter::FieldPainter(QImage& surface, QImage defectPicture, Drawing drawing)
    : surface_(surface),
      defectPicture_(std::move(defectPicture)),
      drawing_(drawing),
      numberFont_(fieldNumberFont()),
      nameFont_(fieldNameFont()),
      numberAscent_(QFontMetrics(numberFont_, &surface).ascent()),
      nameAscent_(QFontMetrics(nameFont_, &surface).ascent()) {}

FieldPainter::~FieldPainter() = default;

// box(0, 0, w, h) is one pixel smaller than the surface each way, so the one-pixel outline lands
// on the last column and row.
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

// Stamps copy device pixels one for one, so they need the Stamped mode, a whole pixel ratio and a
// 32-bit format; any other case goes through QPainter.
bool FieldPainter::stamping() const {
    return drawing_ == Drawing::Stamped && wholeRatio(surface_) > 0 &&
           fourBytesPerPixel(surface_.format());
}

FieldPainter::Look FieldPainter::ordinaryLook(const QColor& colour) {
    return {colour, FlowerMark::Disc, colour == plainColour()};
}

void FieldPainter::drawShape(QPainter& p, Shape shape, int x, int y, const Look& look) {
    const QColor& colour = look.colour;
    // For a non-plain left twig at (100, 200) the dot box is box(97, 197, 92, 192), that is
    // QRect(92, 192, 4, 4); a plain one ends at 93 instead.
    const int dot = look.plain ? 7 : 8;  // green twig dots are one pixel smaller
    switch (shape) {
        case Shape::LeftTwig:
            p.setPen(pen(stemGreen(), 1));
            p.drawLine(x, y, x - 5, y - 5);
            flowerDot(p, look.mark, colour, box(x - 3, y - 3, x - dot, y - dot));
            break;
        case Shape::RightTwig:
            p.setPen(pen(stemGreen(), 1));
            p.drawLine(x, y, x + 5, y - 5);
            flowerDot(p, look.mark, colour, box(x + 3, y - 3, x + dot, y - dot));
            break;
        case Shape::TopDot:
            flowerDot(p, look.mark, colour, box(x - 3, y + 2, x + 2, y - 3));
            break;
        case Shape::Pot:
            // Drawn at the field's bottom row h, the pot covers rows h - 16 to h - 5 and is filled
            // with the background.
            ellipse(p, navy(), background(), box(x - 6, y - 4, x + 6, y - 16));
            break;
        case Shape::SelectedMarker:
            ellipse(p, navy(), colour, box(x - 5, y - 15, x + 5, y - 5));
            break;
    }
}

const FieldPainter::Stamp* FieldPainter::stamp(Shape shape, const Look& look) {
    // The ratio is part of the key, so a surface whose ratio changes gets stamps of its own rather
    // than ones cut for another scale.
    const int ratio = wholeRatio(surface_);
    const auto key = std::make_tuple(static_cast<int>(shape), look.colour.rgb(),
                                     static_cast<int>(look.mark), look.plain, ratio);
    auto found = stamps_.find(key);
    if (found == stamps_.end()) {
        QImage scratch(kStampSize * ratio, kStampSize * ratio, QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(ratio);
        scratch.fill(Qt::transparent);
        {
            QPainter p(&scratch);
            drawShape(p, shape, kStampOrigin, kStampOrigin, look);
        }
        // Offsets are stored in device pixels from the origin; if any pixel is partly transparent,
        // the entry is kept empty so the shape is never rendered again and put falls back to
        // QPainter.
        std::optional<Stamp> made(std::in_place);
        // The outer loop also stops as soon as made is reset.
        for (int y = 0; y < scratch.height() && made; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < scratch.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                if (alpha == 255) {
                    made->push_back({x - kStampOrigin * ratio, y - kStampOrigin * ratio, line[x]});
                } else if (alpha != 0) {
                    made.reset();  // blended edges: only QPainter itself draws them right
                    break;
                }
            }
        }
        found = stamps_.emplace(key, std::move(made)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// drawMarker passes no painter, so the fallback then opens its own on surface_.
void FieldPainter::put(QPainter* p, Shape shape, int x, int y, const Look& look) {
    const Stamp* s = stamping() ? stamp(shape, look) : nullptr;
    if (s == nullptr) {
        if (p != nullptr) {
            drawShape(*p, shape, x, y, look);
        } else {
            QPainter own(&surface_);
            drawShape(own, shape, x, y, look);
        }
        return;
    }
    // The point is scaled by the ratio, and every pixel that falls outside the surface is dropped,
    // so shapes near an edge are cut rather than written out of bounds.
    const int ratio = wholeRatio(surface_);
    const int px = x * ratio;
    const int py = y * ratio;
    const int w = surface_.width();
    const int h = surface_.height();
    uchar* bits = surface_.bits();
    const qsizetype stride = surface_.bytesPerLine();
    for (const Pixel& pixel : *s) {
        const int tx = px + pixel.dx;
        const int ty = py + pixel.dy;
        if (tx >= 0 && tx < w && ty >= 0 && ty < h) {
            reinterpret_cast<QRgb*>(bits + ty * stride)[tx] = pixel.rgb;
        }
    }
}

// The returned reference lives in a QHash, so it is only good until the next call that inserts
// into or clears the same cache.
const FieldPainter::ShapedText& FieldPainter::shaped(QHash<QString, ShapedText>& cache,
                                                     const QFont& font, const QString& text) {
    const auto found = cache.constFind(text);
    if (found != cache.constEnd()) {
        return *found;
    }
    // At 2000 entries the whole cache is dropped at once, not one entry at a time, which keeps
    // memory bounded.
    constexpr qsizetype kKept = 2000;  // length numbers and names of a few games
    if (cache.size() >= kKept) {
        cache.clear();
    }
    QTextLayout layout(text, font, &surface_);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    ShapedText result;
    // Glyph positions from the base line at 0, as drawText places them from its point.
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) {
            // Layout positions are counted from the line's top; taking off the ascent counts them
            // from the base line, and drawShaped adds the ascent back, matching drawText at
            // QPoint(x, y + ascent).
            position.ry() -= line.ascent();
        }
        run.setPositions(positions);
        result.runs.append(run);
    }
    // The width is kept for centring names under their plant.
    result.width = QFontMetrics(font, &surface_).horizontalAdvance(text);
    return *cache.insert(text, result);
}

void FieldPainter::drawShaped(QPainter& p, const ShapedText& text, int x, int y, int ascent) {
    for (const QGlyphRun& run : text.runs) {
        p.drawGlyphRun(QPointF(x, y + ascent), run);
    }
}

void FieldPainter::drawTicks(QPainter& p) const {
    const int w = width();
    const int h = height();
    p.setPen(pen(navy(), 1));
    // With the base line at h - 40, rows h - 140 and h - 240 mark lengths 100 and 200, at the left
    // edge and near the right.
    p.drawLine(0, h - 140, 8, h - 140);
    p.drawLine(w - 30, h - 140, w - 25, h - 140);
    p.drawLine(0, h - 240, 8, h - 240);
    p.drawLine(w - 30, h - 240, w - 25, h - 240);
}

void FieldPainter::drawLabels(QPainter& p) const {
    const int w = width();
    const int h = height();
    p.setPen(textGrey());
    p.setFont(nameFont_);
    const int ascent = p.fontMetrics().ascent();
    // Each label's top is six pixels above its tick row, next to the right-hand tick.
    p.drawText(QPoint(w - 25, h - 146 + ascent), QStringLiteral("100"));
    p.drawText(QPoint(w - 25, h - 246 + ascent), QStringLiteral("200"));
}

// The length scale lies outside the plants' reach: the plants stand between x = 13 and x = 530
// at most (a name of ten letters), and their texts and pictures keep well away from the rows of
// the scale. So on a field at least this large the scale may be drawn first, twenty times over,
// before any plant.
const QImage* FieldPainter::emptyField() {
    constexpr int kNarrowest = 575;
    constexpr int kLowest = 270;
    if (!stamping() || width() < kNarrowest || height() < kLowest) {
        return nullptr;
    }
    // The cached picture is rebuilt whenever the surface's size, format or ratio changes, so the
    // later row copy can rely on equal strides.
    if (emptyField_.size() != surface_.size() || emptyField_.format() != surface_.format() ||
        emptyField_.devicePixelRatio() != surface_.devicePixelRatio()) {
        emptyField_ = QImage(surface_.size(), surface_.format());
        emptyField_.setDevicePixelRatio(surface_.devicePixelRatio());
        emptyField_.fill(background());
        QPainter p(&emptyField_);
        p.setPen(pen(navy(), 3));
        p.drawLine(13, height() - 23, width() - 66, height() - 23);
        // Drawn twenty times like the per-plant path, so blended text edges build up the same way
        // and the cached scale matches what QPainter alone would give.
        for (int i = 1; i <= genetics::kFieldSlots; ++i) {
            drawTicks(p);
            drawLabels(p);
        }
        p.end();
        emptyFieldRows_.clear();
        const QRgb plain = background().rgb();
        for (int y = 0; y < emptyField_.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(emptyField_.constScanLine(y));
            const bool drawn = std::any_of(line, line + emptyField_.width(),
                                           [plain](QRgb pixel) { return pixel != plain; });
            // Runs of drawn rows are merged into half-open spans: rows 105, 106 and 107 become the
            // one span (105, 108).
            if (drawn && !emptyFieldRows_.empty() && emptyFieldRows_.back().second == y) {
                emptyFieldRows_.back().second = y + 1;
            } else if (drawn) {
                emptyFieldRows_.emplace_back(y, y + 1);
            }
        }
    }
    return &emptyField_;
}

void FieldPainter::drawField(const FieldView& view) {
    // emptyField is fetched before clear(), since it may draw into its own picture but never into
    // the surface.
    const QImage* empty = emptyField();
    clear();
    if (empty != nullptr) {
        // Only the rows with the ground line and the scale: the rest is background.
        const qsizetype stride = empty->bytesPerLine();
        for (const auto& [first, last] : emptyFieldRows_) {
            // A span's rows are contiguous in both images with equal strides, so one copy per span
            // suffices.
            std::memcpy(surface_.scanLine(first), empty->constScanLine(first),
                        static_cast<size_t>(stride * (last - first)));
        }
    }
    const int h = height();
    QPainter p(&surface_);
    if (empty == nullptr) {
        p.setPen(pen(navy(), 3));
        p.drawLine(13, h - 23, width() - 66, h - 23);
    }
    for (int i = 1; i <= genetics::kFieldSlots; ++i) {
        const genetics::PlantResult& result = view.results[i];
        const FlowerLook flowers = flowerLook(result.colour, colourBlindSafe_);
        // Without the cached scale, every plant redraws the ticks and labels itself.
        drawPlantOn(p, i, result.length, {toColour(flowers.colour), flowers.mark, flowers.plain},
                    QString::fromStdString(view.names[i]), empty == nullptr);
        // The first slot never gets a gap; elsewhere a five-pixel background line cuts the ground
        // line just left of the slot where a new family starts.
        if (!result.sameFamily && i > 1 && view.gapMarkers) {
            const int x = kSlotWidth * i;
            p.setPen(pen(background(), 5));
            p.drawLine(x - 14, h - 23, x - 12, h - 23);
        }
        if (result.defects > 0) {
            // The 24-pixel picture is placed 12 pixels left of the plant's x, so it sits centred
            // over the plant.
            p.drawImage(QPoint(kSlotWidth * i - 12, h - 280), defectPicture_);
        }
    }
}

// A single plant always draws the scale with it and takes the ordinary disc look, with plain
// chosen from the colour.
void FieldPainter::drawPlant(int slot, int length, genetics::Rgb rgb, const QString& name) {
    QPainter p(&surface_);
    drawPlantOn(p, slot, length, ordinaryLook(toColour(rgb)), name, true);
}

void FieldPainter::drawPlantOn(QPainter& p, int slot, int length, const Look& flowers,
                               const QString& name, bool withScale) {
    const int h = height();
    const int x = kSlotWidth * slot;
    const int base = h - 40;
    // For h = 353 and length 200 the base is 313 and the top 113; the length number sits at row 5
    // and the name just below the base.
    const int top = base - length;

    // The length scale, drawn again with every plant.
    if (withScale) {
        drawTicks(p);
    }
    p.setPen(textGrey());
    const QString number = QString::number(length);
    if (stamping()) {
        drawShaped(p, shaped(numbers_, numberFont_, number), x - 10, 5, numberAscent_);
    } else {
        p.setFont(numberFont_);
        p.drawText(QPoint(x - 10, 5 + p.fontMetrics().ascent()), number);
    }
    if (withScale) {
        drawLabels(p);
    }
    p.setPen(textGrey());
    if (stamping()) {
        const ShapedText& shapedName = shaped(names_, nameFont_, name);
        drawShaped(p, shapedName, x - shapedName.width / 2, base, nameAscent_);
    } else {
        p.setFont(nameFont_);
        const QFontMetrics metrics = p.fontMetrics();
        const int nameWidth = metrics.horizontalAdvance(name);
        p.drawText(QPoint(x - nameWidth / 2, base + metrics.ascent()), name);
    }

    // The pot, which is also the unselected marker.
    put(&p, Shape::Pot, x, h, ordinaryLook(navy()));

    // A length of 0 draws no stem and no twigs, only the top dot at the base.
    if (length > 0) {
        p.setPen(pen(stemGreen(), 2));
        p.drawLine(x, base, x, top);
    }

    // Right twigs at 6, 21, 36, ...; left twigs at 15, 30, 45, ...
    for (int m = 1; m <= length; ++m) {
        if (m % 15 == 0) {
            put(&p, Shape::LeftTwig, x, base - m, flowers);
        }
        if ((m + 9) % 15 == 0) {
            put(&p, Shape::RightTwig, x, base - m, flowers);
        }
    }

    put(&p, Shape::TopDot, x, top, flowers);
}

// The pot's background-filled ellipse is one pixel larger on each side than the selected marker's,
// so drawing an unselected marker covers a selected one.
void FieldPainter::drawMarker(int slot, bool selected) {
    put(nullptr, selected ? Shape::SelectedMarker : Shape::Pot, kSlotWidth * slot, height(),
        ordinaryLook(selected ? selectedMarkerFill() : navy()));
}

}  // namespace game
