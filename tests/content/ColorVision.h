/*
 * Turns two theme colours into one number for a chosen kind of colour vision: how far apart they
 * look, or how strongly they contrast. Difference and ContrastUnder start the same way, decoding
 * sRGB to linear light and then applying the deficiency matrix; from there one goes through Lab to
 * CIEDE2000 and the other through luminance to the contrast ratio. The order matters, since the
 * matrices and luminance weights hold only for linear values. The functions keep no state.
 */
#pragma once

// Colour science for the theme colour checks: sRGB to linear light, the common colour-vision
// deficiencies simulated in linear RGB (the severity-1 matrices of Machado, Oliveira and
// Fernandes, 2009), CIE Lab, the CIEDE2000 colour difference and WCAG contrast ratios.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Geometry.h"

namespace lp::vision {

using Rgb = std::array<double, 3>;  // linear light, 0..1

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision AllVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                        Vision::Tritanopia};

inline const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
        default:
            return "normal vision";
    }
}

// Takes one channel in 0..1: a straight line near black, a power curve above it. 0.5 becomes about
// 0.214.
inline double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Alpha is dropped, so a translucent colour has to be blended over its backing before it is
// measured here.
inline Rgb Linear(Color color) {
    return {ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
}

inline Rgb Simulate(Rgb rgb, Vision vision) {
    static constexpr double Protan[3][3] = {{0.152286, 1.052583, -0.204868},
                                            {0.114503, 0.786281, 0.099216},
                                            {-0.003882, -0.048116, 1.051998}};
    static constexpr double Deutan[3][3] = {{0.367322, 0.860646, -0.227968},
                                            {0.280085, 0.672501, 0.047413},
                                            {-0.011820, 0.042940, 0.968881}};
    static constexpr double Tritan[3][3] = {{1.255528, -0.076749, -0.178779},
                                            {-0.078411, 0.930809, 0.147602},
                                            {0.004733, 0.691367, 0.303900}};
    // Normal vision has no matrix; the null pointer sends the colour back untouched, without the
    // clamp below.
    const double(*m)[3] = vision == Vision::Protanopia     ? Protan
                          : vision == Vision::Deuteranopia ? Deutan
                          : vision == Vision::Tritanopia   ? Tritan
                                                           : nullptr;
    if (m == nullptr) {
        return rgb;
    }
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // Each row sums to about 1, so greys stay grey, but saturated colours can leave the range:
        // pure green under protanopia gives red 1.052583, cut to 1.
        out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    }
    return out;
}

inline double Luminance(Rgb rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

// WCAG contrast ratio of two colours (1 to 21).
inline double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Taking the larger over the smaller makes the argument order irrelevant. The 0.05 keeps the
    // divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Lab {
    double L, a, b;
};

inline Lab ToLab(Rgb rgb) {
    // The divisors scale x and z so that white comes out at about 1 on all three axes, which gives
    // L 100 with a and b near 0.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // The cube root is infinitely steep at zero, so a straight line replaces it near black; f(0)
    // is 16/116, which makes L exactly 0 up to rounding.
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// CIEDE2000 colour difference: about 1 is the smallest difference people notice side by side;
// 10 and more reads as clearly different colours.
inline double DeltaE2000(Lab p, Lab q) {
    constexpr double Pi = 3.14159265358979323846;
    const auto deg = [](double r) { return r * 180.0 / Pi; };
    const auto rad = [](double d) { return d * Pi / 180.0; };
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cMean = (c1 + c2) / 2.0;
    // Stretches the a axis for dull colours: at mean chroma 0 the factor 1 + g is 1.5, and it
    // falls towards 1 as chroma grows.
    const double g =
        0.5 * (1.0 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    const auto hue = [&](double b, double a) {
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.L - p.L;
    const double dC = c2p - c1p;
    double dh = 0.0;
    // A grey has no hue, so if either chroma is zero the hue difference stays 0.
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        // Goes the short way round the circle: from 350 to 10 degrees is -340, which becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lMean = (p.L + q.L) / 2.0;
    const double cpMean = (c1p + c2p) / 2.0;
    // With a grey in the pair the plain sum is kept: the grey's hue reads 0, so the sum is the
    // other colour's hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        // Averages across the 0/360 seam: 300 and 20 give (320 + 360) / 2 = 340, not 160.
        hMean = std::abs(h1 - h2) > 180.0 ? (h1 + h2 + (h1 + h2 < 360.0 ? 360.0 : -360.0)) / 2.0
                                          : (h1 + h2) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hMean - 30.0)) + 0.24 * std::cos(rad(2.0 * hMean)) +
                     0.32 * std::cos(rad(3.0 * hMean + 6.0)) -
                     0.20 * std::cos(rad(4.0 * hMean - 63.0));
    // Peaks at hue 275, in the blues, and fades quickly on both sides, so the rotation term rt
    // hardly counts elsewhere.
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double rc =
        2.0 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25.0, 7)));
    const double sl =
        1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

inline double Difference(Color a, Color b, Vision vision) {
    return DeltaE2000(ToLab(Simulate(Linear(a), vision)), ToLab(Simulate(Linear(b), vision)));
}

inline double ContrastUnder(Color a, Color b, Vision vision) {
    return Contrast(Simulate(Linear(a), vision), Simulate(Linear(b), vision));
}

}  // namespace lp::vision
