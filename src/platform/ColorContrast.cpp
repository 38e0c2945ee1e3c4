/*
 * Measures the contrast of two colours and darkens one until it reaches a wanted ratio. Channels
 * are turned into linear light and weighted into one luminance, and the search repeats that
 * measurement on scaled copies of the colour.
 */
#include "platform/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace lp {

namespace {

double ToLinear(float channel) {
    const double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Color Scaled(Color color, float factor) {
    return Color{color.r * factor, color.g * factor, color.b * factor, color.a};
}

}  // namespace

double RelativeLuminance(Color color) {
    return 0.2126 * ToLinear(color.r) + 0.7152 * ToLinear(color.g) + 0.0722 * ToLinear(color.b);
}

double ContrastRatio(Color a, Color b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
    // keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color DarkenToContrast(Color color, Color against, double ratio) {
    if (ContrastRatio(color, against) >= ratio) {
        return color;
    }
    // Luminance falls monotonically as the channels are scaled down: bisect on the factor.
    float low = 0.0f;
    float high = 1.0f;
    for (int step = 0; step < 24; ++step) {
        const float mid = (low + high) * 0.5f;
        if (ContrastRatio(Scaled(color, mid), against) >= ratio) {
            low = mid;
        } else {
            high = mid;
        }
    }
    // low is the largest factor found to meet the ratio; if none tried did, it is still 0 and the
    // result is black.
    return Scaled(color, low);
}

}  // namespace lp
