#pragma once

#include "platform/Geometry.h"

namespace lp {

// Relative luminance of an sRGB colour (0 black to 1 white; alpha ignored).
double RelativeLuminance(Color color);
// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(Color a, Color b);
// The colour darkened (towards black, keeping its hue) just enough to reach `ratio` against
// `against`, a light colour; unchanged when it already does. Alpha is kept.
Color DarkenToContrast(Color color, Color against, double ratio);

}  // namespace lp
