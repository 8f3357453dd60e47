// SPDX-License-Identifier: GPL-3.0-or-later
// The flower palettes under simulated colour blindness.
//
// Simulation: Machado, Oliveira and Fernandes (2009) at severity 1.0, on linear RGB. It is one
// physiologically based model with published matrices for all three dichromacies, where the
// older Viénot et al. (1999) covers only protanopia and deuteranopia, and Brettel et al. (1997)
// needs two half-planes per kind for the same result.
//
// Distance: CIEDE2000, which corrects the overstatement of CIE76 among saturated colours (where
// the flower colours lie). A difference of about 2.3 is just noticeable between two large
// patches side by side; the flowers are dots of four or five pixels, seen one plant apart, and
// must be named at a glance, so the palette must keep every pair at least 20 apart (about nine
// such steps). The ordinary palette's red and green are 16 apart for a deuteranope and 8 for a
// protanope: the pair that the option is there for.
#include <gtest/gtest.h>

#include <string>

#include <QImage>

#include "colour_vision.h"
#include "game/field_painter.h"
#include "game/flower_look.h"

namespace {

using colour_vision::deltaE2000;
using colour_vision::Lab;
using colour_vision::seenAs;
using colour_vision::Vision;
using genetics::FlowerColour;

constexpr double kLeastDifference = 20.0;

constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                               Vision::Tritanopia};
constexpr FlowerColour kColours[] = {FlowerColour::Green, FlowerColour::Red, FlowerColour::Yellow,
                                     FlowerColour::Orange};

std::string name(Vision v) {
    const char* names[] = {"normal vision", "protanopia", "deuteranopia", "tritanopia"};
    return names[static_cast<int>(v)];
}

std::string name(FlowerColour c) {
    const char* names[] = {"green", "red", "yellow", "orange"};
    return names[static_cast<int>(c)];
}

Lab seen(genetics::Rgb rgb, Vision vision) {
    return seenAs(rgb.red, rgb.green, rgb.blue, vision);
}

double difference(bool safe, FlowerColour one, FlowerColour other, Vision vision) {
    return deltaE2000(seen(game::flowerLook(one, safe).colour, vision),
                      seen(game::flowerLook(other, safe).colour, vision));
}

TEST(FlowerPalette, EveryPairOfTheSafePaletteStaysApartForEveryVision) {
    for (const Vision vision : kVisions) {
        for (size_t i = 0; i < std::size(kColours); ++i) {
            for (size_t j = i + 1; j < std::size(kColours); ++j) {
                EXPECT_GE(difference(true, kColours[i], kColours[j], vision), kLeastDifference)
                    << name(kColours[i]) << " and " << name(kColours[j]) << " under "
                    << name(vision);
            }
        }
    }
}

// The check can fail: the ordinary red and green are too close for the red-green kinds.
TEST(FlowerPalette, TheOrdinaryRedAndGreenFailTheCheck) {
    for (const Vision vision : {Vision::Protanopia, Vision::Deuteranopia}) {
        EXPECT_LT(difference(false, FlowerColour::Red, FlowerColour::Green, vision),
                  kLeastDifference)
            << name(vision);
    }
    EXPECT_GE(difference(false, FlowerColour::Red, FlowerColour::Green, Vision::Normal),
              kLeastDifference);
}

// The flowers stand out from the field's background (250,255,250) for every vision too.
TEST(FlowerPalette, TheSafeColoursStandOutFromTheField) {
    for (const Vision vision : kVisions) {
        for (const FlowerColour colour : kColours) {
            EXPECT_GE(deltaE2000(seen(game::colourBlindSafeFlowerLook(colour).colour, vision),
                                 seenAs(250, 255, 250, vision)),
                      kLeastDifference)
                << name(colour) << " under " << name(vision);
        }
    }
}

// The selected marker under the field stands apart from every flower of the safe palette for
// every vision: a dark red disc must never look like a selected plant's marker.
TEST(FlowerPalette, TheSelectedMarkerStandsApartFromTheSafeFlowers) {
    QImage surface(584, 353, QImage::Format_RGB32);
    game::FieldPainter painter(surface, QImage());
    painter.setColourBlindSafe(true);
    const QColor fill = painter.selectedMarkerFill();
    for (const Vision vision : kVisions) {
        for (const FlowerColour colour : kColours) {
            const genetics::Rgb flower = game::colourBlindSafeFlowerLook(colour).colour;
            EXPECT_GE(deltaE2000(seenAs(fill.red(), fill.green(), fill.blue(), vision),
                                 seen(flower, vision)),
                      kLeastDifference)
                << name(colour) << " under " << name(vision);
        }
    }
    // The check can fail: the ordinary maroon marker is the safe red's twin.
    painter.setColourBlindSafe(false);
    const QColor maroon = painter.selectedMarkerFill();
    EXPECT_LT(deltaE2000(seenAs(maroon.red(), maroon.green(), maroon.blue(), Vision::Normal),
                         seen(game::colourBlindSafeFlowerLook(FlowerColour::Red).colour,
                              Vision::Normal)),
              kLeastDifference);
}

TEST(FlowerPalette, EveryColourHasAShapeOfItsOwnOnlyInTheSafePalette) {
    using game::FlowerMark;
    EXPECT_EQ(game::colourBlindSafeFlowerLook(FlowerColour::Green).mark, FlowerMark::Ring);
    EXPECT_EQ(game::colourBlindSafeFlowerLook(FlowerColour::Red).mark, FlowerMark::Disc);
    EXPECT_EQ(game::colourBlindSafeFlowerLook(FlowerColour::Yellow).mark, FlowerMark::Square);
    EXPECT_EQ(game::colourBlindSafeFlowerLook(FlowerColour::Orange).mark, FlowerMark::Diamond);
    for (const FlowerColour colour : kColours) {
        EXPECT_EQ(game::ordinaryFlowerLook(colour).mark, FlowerMark::Disc) << name(colour);
        EXPECT_EQ(game::ordinaryFlowerLook(colour).colour, genetics::colourRgb(colour));
    }
}

// The colour science itself, against published values.
TEST(ColourVision, Ciede2000MatchesSharmasTestData) {
    struct Pair {
        Lab one, other;
        double expected;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(deltaE2000(p.one, p.other), p.expected, 5e-5) << p.expected;
        EXPECT_NEAR(deltaE2000(p.other, p.one), p.expected, 5e-5) << p.expected;
    }
}

TEST(ColourVision, SrgbToLabAndTheSimulationsKeepGreysGrey) {
    for (const Vision vision : kVisions) {
        const Lab white = seenAs(255, 255, 255, vision);
        EXPECT_NEAR(white.L, 100, 0.01) << name(vision);
        EXPECT_NEAR(white.a, 0, 0.01) << name(vision);
        EXPECT_NEAR(white.b, 0, 0.01) << name(vision);
        const Lab grey = seenAs(119, 119, 119, vision);
        EXPECT_NEAR(grey.L, 50.0, 0.1) << name(vision);
        EXPECT_NEAR(grey.a, 0, 0.01) << name(vision);
    }
    // Pure sRGB red in CIELAB (D65).
    const Lab red = seenAs(255, 0, 0, Vision::Normal);
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.02);
    EXPECT_NEAR(red.b, 67.20, 0.02);
    // A deuteranope sees red and green far closer than anyone else does.
    const double normal = deltaE2000(red, seenAs(0, 255, 0, Vision::Normal));
    const double deutan = deltaE2000(seenAs(255, 0, 0, Vision::Deuteranopia),
                                     seenAs(0, 255, 0, Vision::Deuteranopia));
    EXPECT_LT(deutan, normal / 2);
}

}  // namespace
