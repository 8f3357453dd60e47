// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "game/field_painter.h"

namespace {

using game::FieldView;
using game::FieldPainter;
using genetics::FlowerColour;

// The painter's surface size. Slots are 25 pixels apart, so the tests find slot i's stem at x = 25
// × i.
constexpr int kWidth = 584;
constexpr int kHeight = 353;
// Plants grow upward from this base line, 40 pixels above the bottom. A plant of length n reaches
// y = kBase − n.
constexpr int kBase = kHeight - 40;

// The picture's colour, chosen so its pixels cannot be mistaken for anything the painter draws.
const QColor kMagenta(255, 0, 255);

// surface is declared before painter, so it is already constructed when painter is built from it.
struct Field {
    QImage surface{kWidth, kHeight, QImage::Format_RGB32};
    FieldPainter painter{surface, solidPicture()};

    // A plain 24×24 picture. DefectPictureOverCarriersOnly looks for its magenta over the plants
    // with defects.
    static QImage solidPicture() {
        QImage picture(24, 24, QImage::Format_RGB32);
        picture.fill(kMagenta);
        return picture;
    }
    QColor at(int x, int y) const { return surface.pixelColor(x, y); }
};

// Gives all 20 slots the names A1 to A20 and one length and colour. Other result fields keep their
// defaults.
FieldView uniformField(int length, FlowerColour colour) {
    FieldView c;
    for (int i = 1; i <= 20; ++i) {
        c.names[i] = "A" + std::to_string(i);
        c.results[i].length = length;
        c.results[i].colour = colour;
    }
    return c;
}

QColor rgb(FlowerColour c) {
    const auto v = genetics::colourRgb(c);
    return {v.red, v.green, v.blue};
}

// Separate runs of a colour along one column, from the base line upwards.
int runsInColumn(const Field& f, int x, const QColor& colour) {
    // Counts each entry into the colour walking up from the base. E.g. hit, hit, miss, hit is 2
    // runs.
    int runs = 0;
    bool inside = false;
    for (int y = kBase; y >= 0; --y) {
        const bool hit = f.at(x, y) == colour;
        runs += hit && !inside ? 1 : 0;
        inside = hit;
    }
    return runs;
}

// Lengths 5 and 6 bracket the first right twig, and 15 adds the first left one. Longer plants add
// more on each side.
TEST(FieldPainter, TwigsAlternateRightAtSixAndLeftAtFifteen) {
    struct Case {
        int length, left, right;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{6, 0, 1}, Case{15, 1, 1},
                          Case{21, 1, 2}, Case{100, 6, 7}, Case{205, 13, 14}}) {
        Field f;
        f.painter.drawField(uniformField(c.length, FlowerColour::Red));
        const int x = 25 * 3;
        const QColor red = rgb(FlowerColour::Red);
        // The top dot sits between x - 3 and x + 1; twig dots lie further out.
        EXPECT_EQ(runsInColumn(f, x - 6, red), c.left) << "length " << c.length;
        EXPECT_EQ(runsInColumn(f, x + 5, red), c.right) << "length " << c.length;
    }
}

TEST(FieldPainter, StemFromTheBaseLineToTheTopAndTheTopDot) {
    Field f;
    f.painter.drawField(uniformField(100, FlowerColour::Yellow));
    const int x = 25 * 7;
    EXPECT_EQ(f.at(x, kBase - 50), FieldPainter::stemGreen());
    EXPECT_EQ(f.at(x - 1, kBase - 100), rgb(FlowerColour::Yellow));  // the top dot
    EXPECT_EQ(f.at(x, kBase - 110), FieldPainter::background());

    Field zero;
    zero.painter.drawField(uniformField(0, FlowerColour::Orange));
    EXPECT_EQ(zero.at(x, kBase - 10), FieldPainter::background());    // no stem
    EXPECT_EQ(zero.at(x - 1, kBase - 1), rgb(FlowerColour::Orange));  // dot on the base line
}

// The strip ends two pixels left of the stem, and y − 6 crosses the twig dot. A red dot covers 5
// pixels there, a green one 4.
TEST(FieldPainter, GreenTwigDotsAreOnePixelSmaller) {
    const int x = 25 * 5;
    const int y = kBase - 15;  // the left twig of a plant of length 15
    Field green;
    green.painter.drawField(uniformField(15, FlowerColour::Green));
    Field red;
    red.painter.drawField(uniformField(15, FlowerColour::Red));
    int greenWidth = 0;
    int redWidth = 0;
    for (int px = x - 12; px < x - 1; ++px) {
        greenWidth += green.at(px, y - 6) == rgb(FlowerColour::Green) ? 1 : 0;
        redWidth += red.at(px, y - 6) == rgb(FlowerColour::Red) ? 1 : 0;
    }
    EXPECT_EQ(redWidth, 5);
    EXPECT_EQ(greenWidth, 4);
}

TEST(FieldPainter, GapsBetweenFamiliesButNotBeforeThePlantOneOrAfterTheGame) {
    FieldView c = uniformField(120, FlowerColour::Red);
    for (int i = 1; i <= 20; ++i) {
        c.results[i].sameFamily = !(i == 1 || i == 8 || i == 15);
    }
    c.results[1].sameFamily = false;
    Field f;
    f.painter.drawField(c);
    for (int i = 2; i <= 20; ++i) {
        const bool gap = i == 8 || i == 15;
        // The navy line below the names is sampled midway between slots i − 1 and i. Only where a
        // new family starts (8 and 15) must it show background.
        EXPECT_EQ(f.at(25 * i - 13, kHeight - 23),
                  gap ? FieldPainter::background() : FieldPainter::navy())
            << "slot " << i;
    }

    // Without gap markers the line must run unbroken from x = 13 to kWidth − 67.
    c.gapMarkers = false;
    Field ended;
    ended.painter.drawField(c);
    for (int x = 13; x < kWidth - 66; ++x) {
        ASSERT_EQ(ended.at(x, kHeight - 23), FieldPainter::navy()) << x;
    }
}

TEST(FieldPainter, DefectPictureOverCarriersOnly) {
    FieldView c = uniformField(120, FlowerColour::Red);
    c.results[4].defects = 1;
    c.results[9].defects = 2;
    Field f;
    f.painter.drawField(c);
    for (int i = 1; i <= 20; ++i) {
        const bool carrier = i == 4 || i == 9;
        // Two points inside the picture area of slot i must be magenta exactly for carriers. A
        // point just right of it must never be.
        EXPECT_EQ(f.at(25 * i - 12, kHeight - 280) == kMagenta, carrier) << i;
        EXPECT_EQ(f.at(25 * i + 11, kHeight - 257) == kMagenta, carrier) << i;
        EXPECT_NE(f.at(25 * i + 12, kHeight - 280), kMagenta) << i;
    }
}

TEST(FieldPainter, TextsAreGreyAtTheirPlaces) {
    Field f;
    f.painter.drawField(uniformField(150, FlowerColour::Red));
    // Some pixel of grey text, antialiased onto the background: darker, and no colour of its own.
    auto greyIn = [&](QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = f.at(x, y);
                if (c.green() < 230 && std::abs(c.red() - c.blue()) < 8 && c.green() >= c.red()) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(greyIn(QRect(25 * 2 - 10, 5, 20, 12)));              // the length number
    EXPECT_TRUE(greyIn(QRect(kWidth - 25, kHeight - 146, 20, 10)));  // "100"
    EXPECT_TRUE(greyIn(QRect(25 * 2 - 8, kBase, 16, 10)));           // the name
}

TEST(FieldPainter, TheUnselectedMarkerCoversTheSelectedOne) {
    Field f;
    f.painter.drawField(uniformField(100, FlowerColour::Red));
    const int x = 25 * 12;
    // A selected marker shows maroon below the slot. Drawing the unselected one on the same slot
    // must clear every maroon pixel of the 12×12 box.
    f.painter.drawMarker(12, true);
    EXPECT_EQ(f.at(x, kHeight - 10), FieldPainter::maroon());
    f.painter.drawMarker(12, false);
    for (int y = kHeight - 16; y < kHeight - 4; ++y) {
        for (int px = x - 6; px < x + 6; ++px) {
            ASSERT_NE(f.at(px, y), FieldPainter::maroon()) << px << "," << y;
        }
    }
    EXPECT_EQ(f.at(x, kHeight - 10), FieldPainter::background());
}

TEST(FieldPainter, PreparedSurfaceIsGreyInAGreenFrame) {
    Field f;
    // prepare() leaves a stemGreen frame, checked at two corners, around a (222, 222, 222)
    // interior.
    f.painter.prepare();
    EXPECT_EQ(f.at(0, 0), FieldPainter::stemGreen());
    EXPECT_EQ(f.at(kWidth - 1, kHeight - 1), FieldPainter::stemGreen());
    EXPECT_EQ(f.at(100, 100), QColor(222, 222, 222));
}

}  // namespace
