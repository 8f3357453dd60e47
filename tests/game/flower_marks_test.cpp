// SPDX-License-Identifier: GPL-3.0-or-later
// The colour-blind-safe flowers: a shape for every colour, in a palette of its own; and the
// field drawn without them exactly as it always was.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <random>
#include <string>

#include "game/field_painter.h"
#include "random_field.h"

namespace {

using field_testing::defectPicture;
using field_testing::randomField;
using game::FieldPainter;
using game::FieldView;
using genetics::FlowerColour;

// FNV-1a over the pixels' colours, row by row.
std::uint64_t checksum(const QImage& image) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x] | 0xff000000u;
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= (pixel >> shift) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

// Five fields drawn one over the other with a few markers, as a game draws them; after a field
// with colour-blind-safe flowers and the option turned off again when asked.
std::uint64_t drawnFieldsChecksum(FieldPainter::Drawing drawing, bool safeFieldFirst = false) {
    QImage surface(584, 353, QImage::Format_RGB32);
    FieldPainter painter(surface, defectPicture(), drawing);
    std::mt19937 rng(20261212);
    if (safeFieldFirst) {
        std::mt19937 other(7);
        painter.setColourBlindSafe(true);
        painter.drawField(randomField(other));
        painter.setColourBlindSafe(false);
    }
    std::uint64_t combined = 0;
    for (int round = 0; round < 5; ++round) {
        painter.drawField(randomField(rng));
        for (int slot = 1 + round; slot <= 20; slot += 3) {
            painter.drawMarker(slot, true);
        }
        painter.drawMarker(1 + round, false);
        combined = combined * 31 + checksum(surface);
    }
    return combined;
}

// The field as the painter drew it before the colour-blind-safe flowers were added (the fonts
// of the Debian packages installed by tools/install-deps.sh).
TEST(FlowerMarksOff, TheFieldIsDrawnExactlyAsBefore) {
    constexpr std::uint64_t kBefore = 16889880146190652594ull;
    EXPECT_EQ(drawnFieldsChecksum(FieldPainter::Drawing::Stamped), kBefore);
    EXPECT_EQ(drawnFieldsChecksum(FieldPainter::Drawing::Plain), kBefore);
}

TEST(FlowerMarksOff, TurningTheOptionOffAgainDrawsTheOrdinaryField) {
    constexpr std::uint64_t kBefore = 16889880146190652594ull;
    EXPECT_EQ(drawnFieldsChecksum(FieldPainter::Drawing::Stamped, true), kBefore);
    EXPECT_EQ(drawnFieldsChecksum(FieldPainter::Drawing::Plain, true), kBefore);
}

constexpr int kBase = 353 - 40;

FieldView uniformField(int length, FlowerColour colour) {
    FieldView view;
    for (int i = 1; i <= 20; ++i) {
        view.names[i] = "B" + std::to_string(i);
        view.results[i].length = length;
        view.results[i].colour = colour;
    }
    return view;
}

QColor safeColour(FlowerColour colour) {
    const genetics::Rgb rgb = game::colourBlindSafeFlowerLook(colour).colour;
    return {rgb.red, rgb.green, rgb.blue};
}

// Compares five rows of five pixels from (left, top) with a mask: '#' is the flower's colour,
// '.' anything else. Returns the first mismatch as text, or nothing.
std::string mismatch(const QImage& image, int left, int top, const char* const (&mask)[5],
                     const QColor& colour) {
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            const bool expected = mask[row][col] == '#';
            if ((image.pixelColor(left + col, top + row) == colour) != expected) {
                return "at column " + std::to_string(col) + ", row " + std::to_string(row);
            }
        }
    }
    return {};
}

struct MarkCase {
    FlowerColour colour;
    const char* mask[5];
};

const MarkCase kMarks[] = {
    {FlowerColour::Green, {".###.", "#...#", "#...#", "#...#", ".###."}},   // ring
    {FlowerColour::Red, {".###.", "#####", "#####", "#####", ".###."}},     // filled circle
    {FlowerColour::Yellow, {"#####", "#####", "#####", "#####", "#####"}},  // filled square
    {FlowerColour::Orange, {"..#..", ".###.", "#####", ".###.", "..#.."}},  // filled diamond
};

TEST(FlowerMarksOn, EveryDotCarriesTheShapeOfItsColourWithinTheDotBox) {
    for (const auto drawing : {FieldPainter::Drawing::Stamped, FieldPainter::Drawing::Plain}) {
        for (const MarkCase& c : kMarks) {
            QImage surface(584, 353, QImage::Format_RGB32);
            FieldPainter painter(surface, defectPicture(), drawing);
            painter.setColourBlindSafe(true);
            // Length 15: a right twig at 6, a left twig at 15 and the top dot.
            painter.drawField(uniformField(15, c.colour));
            const QColor colour = safeColour(c.colour);
            const int x = 25 * 6;
            const auto name = "colour " + std::to_string(static_cast<int>(c.colour));
            EXPECT_EQ(mismatch(surface, x + 3, kBase - 6 - 8, c.mask, colour), "")
                << name << ", right twig";
            EXPECT_EQ(mismatch(surface, x - 8, kBase - 15 - 8, c.mask, colour), "")
                << name << ", left twig";
            // The top dot, seen beside the left twig's dot which it touches.
            const int top = kBase - 15;
            EXPECT_EQ(surface.pixelColor(x - 1, top - 1) == colour, c.colour != FlowerColour::Green)
                << name << ", middle of the top dot";
            EXPECT_EQ(surface.pixelColor(x + 1, top - 1), colour) << name << ", top dot's side";
            EXPECT_EQ(surface.pixelColor(x + 1, top - 3) == colour,
                      c.colour == FlowerColour::Yellow)
                << name << ", top dot's corner";
        }
    }
}

// Only the flowers change: the field outside their dots is the ordinary field.
TEST(FlowerMarksOn, NothingButTheFlowerDotsDiffersFromTheOrdinaryField) {
    std::mt19937 rng(99);
    for (int round = 0; round < 4; ++round) {
        const FieldView view = randomField(rng);
        QImage ordinary(584, 353, QImage::Format_RGB32);
        QImage safe(584, 353, QImage::Format_RGB32);
        FieldPainter(ordinary, defectPicture()).drawField(view);
        FieldPainter safePainter(safe, defectPicture());
        safePainter.setColourBlindSafe(true);
        safePainter.drawField(view);
        // The dot boxes, five pixels square, of every plant.
        QImage inDot(584, 353, QImage::Format_Mono);
        inDot.fill(0);
        auto mark = [&](int left, int top) {
            for (int y = top; y < top + 5; ++y) {
                for (int x = left; x < left + 5; ++x) {
                    if (x >= 0 && x < 584 && y >= 0 && y < 353) {
                        inDot.setPixel(x, y, 1);
                    }
                }
            }
        };
        for (int i = 1; i <= 20; ++i) {
            const int x = 25 * i;
            const int length = view.results[i].length;
            for (int m = 1; m <= length; ++m) {
                if (m % 15 == 0) {
                    mark(x - 8, kBase - m - 8);
                }
                if ((m + 9) % 15 == 0) {
                    mark(x + 3, kBase - m - 8);
                }
            }
            mark(x - 3, kBase - length - 3);
        }
        int differing = 0;
        for (int y = 0; y < 353; ++y) {
            for (int x = 0; x < 584; ++x) {
                if (inDot.pixelIndex(x, y) == 0) {
                    ASSERT_EQ(ordinary.pixel(x, y), safe.pixel(x, y)) << x << "," << y;
                } else if (ordinary.pixel(x, y) != safe.pixel(x, y)) {
                    ++differing;
                }
            }
        }
        EXPECT_GT(differing, 0);
    }
}

// The shapes are stamped as exactly as the ordinary dots: the same pixels as QPainter's.
TEST(FlowerMarksOn, StampedAndPlainDrawingAgree) {
    std::mt19937 rng(5);
    for (int round = 0; round < 6; ++round) {
        const FieldView view = randomField(rng);
        QImage stamped(584, 353, QImage::Format_RGB32);
        QImage plain(584, 353, QImage::Format_RGB32);
        FieldPainter a(stamped, defectPicture(), FieldPainter::Drawing::Stamped);
        FieldPainter b(plain, defectPicture(), FieldPainter::Drawing::Plain);
        a.setColourBlindSafe(true);
        b.setColourBlindSafe(true);
        a.drawField(view);
        b.drawField(view);
        ASSERT_EQ(stamped, plain) << "round " << round;
    }
}

}  // namespace
