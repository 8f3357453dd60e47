// The colour-blind-safe flowers: a shape for every colour, in a palette of its own; and the
// field drawn without them exactly as it always was.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <random>
#include <string>

#include "game/field_painter.h"

namespace {

using game::FieldPainter;
using game::FieldView;
using genetics::FlowerColour;

QImage defectPicture() {
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    picture.setPixelColor(3, 5, QColor(0, 128, 0));
    return picture;
}

// Fields of every kind: lengths from below zero to taller than the field, names of one to ten
// letters, every colour, defects and families at random.
FieldView randomField(std::mt19937& rng) {
    FieldView view;
    const char letters[] = "ABCDEFGHIJKLMNOPQRST0123456789";
    for (int i = 1; i <= 20; ++i) {
        const int length = static_cast<int>(rng() % 10);
        std::string name;
        for (int c = 0; c <= length; ++c) {
            name.push_back(letters[rng() % 30]);
        }
        view.names[i] = name;
        view.results[i].length = static_cast<int>(rng() % 440) - 25;
        view.results[i].colour = static_cast<FlowerColour>(rng() % 4);
        view.results[i].defects = static_cast<int>(rng() % 3 == 0);
        view.results[i].sameFamily = rng() % 3 != 0;
    }
    view.gapMarkers = rng() % 4 != 0;
    return view;
}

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

// Five fields drawn one over the other with a few markers, as a game draws them.
std::uint64_t drawnFieldsChecksum(FieldPainter::Drawing drawing) {
    QImage surface(584, 353, QImage::Format_RGB32);
    FieldPainter painter(surface, defectPicture(), drawing);
    std::mt19937 rng(20261212);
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

}  // namespace
