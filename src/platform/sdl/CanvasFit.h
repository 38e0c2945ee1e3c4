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

// Where the window's pointer positions land on the canvas. Mouse positions come in the window's
// points and touches as fractions of the window, while the canvas is drawn in the drawable's
// pixels: more of them than points on a high-density display.
struct WindowMapping {
    CanvasFit fit;                           // the canvas in the drawable's pixels, as it is drawn
    Vec2 points{CanvasWidth, CanvasHeight};  // the window's size in points
    Vec2 pixels{CanvasWidth, CanvasHeight};  // the drawable's size in pixels

    static WindowMapping For(Vec2 windowPoints, Vec2 drawablePixels);

    Vec2 PointToCanvas(Vec2 point) const {
        return fit.ScreenToCanvas({point.x * pixels.x / points.x, point.y * pixels.y / points.y});
    }
    Vec2 TouchToCanvas(Vec2 fraction) const {
        return fit.ScreenToCanvas({fraction.x * pixels.x, fraction.y * pixels.y});
    }
};

// The rectangle with a negative width or height turned to count from the other side.
Rect Normalised(Rect r);

// The whole pixels a canvas rectangle touches (a negative width or height counts from the other
// side); not clamped to any output.
SDL_Rect ScreenPixels(const CanvasFit& fit, Rect canvasRect);

// The whole pixels the canvas covers in an output of width x height, clamped to it.
SDL_Rect CanvasArea(const CanvasFit& fit, int width, int height);

}  // namespace lp
