// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_vision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colour_vision {
namespace {

constexpr double kPi = std::numbers::pi;

double degrees(double radians) {
    return radians * 180.0 / kPi;
}

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Maps an 8-bit sRGB channel to linear light. Channels up to 0.04045 of full scale use the
// straight segment, e.g. 10 → 0.0392 → 0.00303, and 255 → 1.0. Input is not clamped, so a value
// outside 0–255 gives a result outside [0, 1].
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// This is the CIELAB f(t). It takes the cube root above (6/29)³ ≈ 0.008856 and below that a line
// meeting it there. t = 0 gives 4/29, so black comes out as L = 116 × 4/29 − 16 = 0.
double labCurve(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

double pow7(double x) {
    return std::pow(x, 7);
}

}  // namespace

// Each matrix is a function-local static built once, so the returned reference stays valid. Normal
// and any value the switch does not match both fall through to the identity.
const Matrix& simulation(Vision vision) {
    static const Matrix normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const Matrix protanopia{{{0.152286, 1.052583, -0.204868},
                                    {0.114503, 0.786281, 0.099216},
                                    {-0.003882, -0.048116, 1.051998}}};
    static const Matrix deuteranopia{{{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}}};
    static const Matrix tritanopia{{{1.255528, -0.076749, -0.178779},
                                    {-0.078411, 0.930809, 0.147602},
                                    {0.004733, 0.691367, 0.303900}}};
    switch (vision) {
        case Vision::Protanopia:
            return protanopia;
        case Vision::Deuteranopia:
            return deuteranopia;
        case Vision::Tritanopia:
            return tritanopia;
        case Vision::Normal:
            break;
    }
    return normal;
}

// Each linear channel is run through one row of the simulation. The result is clamped because the
// matrices have negative entries, e.g. protanopia's first row on pure blue gives −0.204868, kept
// as 0.
Lab seenAs(int red, int green, int blue, Vision vision) {
    const std::array<double, 3> rgb{linear(red), linear(green), linear(blue)};
    const Matrix& m = simulation(vision);
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i) {
        s[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    }
    // Linear sRGB to XYZ for D65. The rows sum to the white point below, so s = (1, 1, 1) gives
    // X/Xn ≈ 1, Y ≈ 1 and Z/Zn ≈ 1, i.e. L ≈ 100 and a, b ≈ 0.
    const double x = 0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2];
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = 0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2];
    const double fx = labCurve(x / 0.95047);
    const double fy = labCurve(y / 1.0);
    const double fz = labCurve(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// After Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation
// notes, supplementary test data, and mathematical observations".
double deltaE2000(const Lab& one, const Lab& other) {
    const double c1 = std::hypot(one.a, one.b);
    const double c2 = std::hypot(other.a, other.b);
    const double cMean = (c1 + c2) / 2;
    // G lifts a* for nearly grey pairs. It is 0.5 at zero mean chroma and tends to 0 for high
    // chroma. At a mean chroma of 25 it is 0.5 × (1 − √0.5) ≈ 0.146.
    const double g = 0.5 * (1 - std::sqrt(pow7(cMean) / (pow7(cMean) + pow7(25.0))));
    const double a1 = (1 + g) * one.a;
    const double a2 = (1 + g) * other.a;
    const double c1p = std::hypot(a1, one.b);
    const double c2p = std::hypot(a2, other.b);
    // A zero-chroma colour is given hue 0 explicitly, rather than whatever atan2 returns for
    // signed zeros. Other hues are folded into [0, 360).
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) {
            return 0.0;
        }
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1p = hue(one.b, a1);
    const double h2p = hue(other.b, a2);

    const double dL = other.L - one.L;
    const double dC = c2p - c1p;
    // dh stays 0 when either chroma is zero. Otherwise it takes the shorter way round, e.g. h1p =
    // 350 and h2p = 10 give −340, corrected to +20.
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2p - h1p;
        if (dh > 180) {
            dh -= 360;
        } else if (dh < -180) {
            dh += 360;
        }
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));

    const double lMean = (one.L + other.L) / 2;
    const double cpMean = (c1p + c2p) / 2;
    // Without chroma the mean hue is just the sum. Otherwise the mean lies on the shorter arc,
    // e.g. 350 and 10: the difference 340 > 180 and the sum 360 is not < 360, so (360 − 360)/2 =
    // 0.
    double hMean = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180) {
            hMean = (h1p + h2p) / 2;
        } else if (h1p + h2p < 360) {
            hMean = (h1p + h2p + 360) / 2;
        } else {
            hMean = (h1p + h2p - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    // The rotation angle peaks at 30° when hMean is 275 and fades within a few tens of degrees
    // either side. rT then couples the chroma and hue terms.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rC = 2 * std::sqrt(pow7(cpMean) / (pow7(cpMean) + pow7(25.0)));
    // sL is 1 at lMean 50 and grows towards either end of the lightness range.
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

}  // namespace colour_vision
