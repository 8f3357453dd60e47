// SPDX-License-Identifier: GPL-3.0-or-later
// Colour science for the tests of the flower palettes: sRGB to CIELAB, the CIEDE2000 colour
// difference, and the simulation of dichromatic colour vision.
#pragma once

#include <array>

namespace colour_vision {

struct Lab {
    double L;
    double a;
    double b;
};

using Matrix = std::array<std::array<double, 3>, 3>;

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

// The simulation matrix of Machado, Oliveira and Fernandes (2009) at severity 1.0, to be
// applied to linear RGB; the identity for normal vision.
const Matrix& simulation(Vision vision);

// An 8-bit sRGB colour as seen with the given vision, in CIELAB (D65 white): the sRGB
// transfer curve removed, the simulation applied and clamped to [0, 1], then XYZ and Lab.
Lab seenAs(int red, int green, int blue, Vision vision);

// The CIEDE2000 difference (kL = kC = kH = 1).
double deltaE2000(const Lab& one, const Lab& other);

}  // namespace colour_vision
