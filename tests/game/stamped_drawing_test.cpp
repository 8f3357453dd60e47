// SPDX-License-Identifier: GPL-3.0-or-later
// The stamped drawing puts down exactly the pixels of drawing every shape with QPainter.
#include <gtest/gtest.h>

#include <QImage>
#include <ostream>
#include <random>
#include <string>

#include "game/field_painter.h"
#include "random_field.h"

namespace {

using field_testing::defectPicture;
using field_testing::randomField;
using game::FieldPainter;
using game::FieldView;

// The first pixel where two pictures differ, as text; empty when they are alike.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

struct Surface {
    QSize size;
    double ratio;
    QImage::Format format;
};

std::string name(const Surface& s) {
    return std::to_string(s.size.width()) + "x" + std::to_string(s.size.height()) + "_ratio" +
           std::to_string(static_cast<int>(s.ratio * 10)) + "_format" +
           std::to_string(static_cast<int>(s.format));
}

void PrintTo(const Surface& s, std::ostream* os) {
    *os << name(s);
}

class StampedDrawing : public testing::TestWithParam<Surface> {};

TEST_P(StampedDrawing, DrawsThePixelsOfPlainDrawing) {
    const Surface s = GetParam();
    auto make = [&] {
        QImage image(s.size * s.ratio, s.format);
        image.setDevicePixelRatio(s.ratio);
        return image;
    };
    QImage stamped = make();
    QImage plain = make();
    FieldPainter fast(stamped, defectPicture(), FieldPainter::Drawing::Stamped);
    FieldPainter reference(plain, defectPicture(), FieldPainter::Drawing::Plain);
    std::mt19937 rng(11);
    // Several fields on the same painters: what a painter keeps between fields must not leak.
    for (int round = 0; round < 12; ++round) {
        const FieldView view = randomField(rng);
        fast.drawField(view);
        reference.drawField(view);
        ASSERT_EQ(firstDifference(stamped, plain), "") << "field " << round;
        for (int i = 0; i < 8; ++i) {
            const int slot = 1 + static_cast<int>(rng() % 20);
            const bool selected = rng() % 2 == 0;
            fast.drawMarker(slot, selected);
            reference.drawMarker(slot, selected);
        }
        ASSERT_EQ(firstDifference(stamped, plain), "") << "markers on field " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, StampedDrawing,
    testing::Values(Surface{{584, 353}, 1.0, QImage::Format_RGB32},
                    Surface{{584, 353}, 2.0, QImage::Format_RGB32},
                    Surface{{584, 353}, 1.5, QImage::Format_RGB32},
                    Surface{{584, 353}, 1.0, QImage::Format_ARGB32_Premultiplied},
                    Surface{{584, 353}, 1.0, QImage::Format_RGB888},
                    // Too narrow and too low for the scale to lie clear of the plants.
                    Surface{{430, 353}, 1.0, QImage::Format_RGB32},
                    Surface{{584, 250}, 1.0, QImage::Format_RGB32}),
    [](const testing::TestParamInfo<Surface>& info) { return name(info.param); });

// The plants of one field and the next share nothing: the second field shows no trace of the
// first, also where the first had taller plants, more text and pictures.
TEST(StampedDrawing, ALaterFieldLeavesNoTraceOfAnEarlierOne) {
    QImage surface(584, 353, QImage::Format_RGB32);
    QImage fresh(584, 353, QImage::Format_RGB32);
    FieldPainter painter(surface, defectPicture());
    FieldPainter freshPainter(fresh, defectPicture());
    std::mt19937 rng(5);
    const FieldView first = randomField(rng);
    FieldView second = randomField(rng);
    for (int i = 1; i <= 20; ++i) {
        second.results[i].length = 10;
        second.results[i].defects = 0;
        second.names[i] = "A";
    }
    painter.drawField(first);
    painter.drawField(second);
    freshPainter.drawField(second);
    EXPECT_EQ(firstDifference(surface, fresh), "");
}

}  // namespace
