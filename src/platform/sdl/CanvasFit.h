#pragma once

#include <SDL.h>

#include "platform/Geometry.h"

namespace lp {

// How the 720 x 1280 canvas sits in a screen of any size: scaled by the largest factor that
// fits both ways, centred, with bars on the two remaining sides. Screen coordinates are pixels
// from the top left, y down; canvas units have y up.
struct CanvasFit {
    float scale = 1.0f;
    Vec2 offset;  // screen position of the canvas's top-left corner

    static CanvasFit ForScreen(Vec2 screenSize);

    Vec2 CanvasToScreen(Vec2 canvas) const {
        return {offset.x + canvas.x * scale, offset.y + (CanvasHeight - canvas.y) * scale};
    }
    Vec2 ScreenToCanvas(Vec2 screen) const {
        return {(screen.x - offset.x) / scale, CanvasHeight - (screen.y - offset.y) / scale};
    }
};

// The whole pixels the canvas covers in an output of width x height, clamped to it.
SDL_Rect CanvasArea(const CanvasFit& fit, int width, int height);

}  // namespace lp
