#pragma once

#include "platform/Geometry.h"

namespace lp::shape {

// Signed distances for pictures drawn in code (negative inside), in any unit.
// The capsule around the segment a-b with radius r.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r);
// A box centred at c with half sizes h and corner radius r.
float RoundedBox(Vec2 p, Vec2 c, Vec2 h, float r);
// A disc centred at c with radius r.
float Disc(Vec2 p, Vec2 c, float r);
// A five-pointed star centred at c, point up, outer radius r.
float Star(Vec2 p, Vec2 c, float r);

// Coverage of a pixel by a shape at that distance (in pixels): a one-pixel soft edge.
float Coverage(float distance);
// top drawn over under (straight alpha).
Color Over(Color top, Color under);
// color with its alpha scaled by coverage.
Color Covered(Color color, float coverage);

}  // namespace lp::shape
