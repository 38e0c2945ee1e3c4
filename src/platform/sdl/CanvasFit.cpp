/*
 * Works out where the canvas sits on a screen and which whole pixels its rectangles cover. Sizes
 * are raised to at least 1 first, so the scale stays positive and the inverse mappings can divide
 * by it.
 */
#include "platform/sdl/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace lp {

// A 1440 x 1280 screen gives min(2, 1) = 1 as scale and a 360 pixel bar on the left and right.
CanvasFit CanvasFit::ForScreen(Vec2 screenSize) {
    CanvasFit fit;
    const float width = std::max(screenSize.x, 1.0f);
    const float height = std::max(screenSize.y, 1.0f);
    fit.scale = std::min(width / CanvasWidth, height / CanvasHeight);
    fit.offset = {(width - CanvasWidth * fit.scale) * 0.5f,
                  (height - CanvasHeight * fit.scale) * 0.5f};
    return fit;
}

WindowMapping WindowMapping::For(Vec2 windowPoints, Vec2 drawablePixels) {
    WindowMapping mapping;
    mapping.points = {std::max(windowPoints.x, 1.0f), std::max(windowPoints.y, 1.0f)};
    mapping.pixels = {std::max(drawablePixels.x, 1.0f), std::max(drawablePixels.y, 1.0f)};
    mapping.fit = CanvasFit::ForScreen(mapping.pixels);
    return mapping;
}

// x 10 with width -4 becomes x 6 with width 4.
Rect Normalised(Rect r) {
    if (r.w < 0.0f) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0.0f) {
        r.y += r.h;
        r.h = -r.h;
    }
    return r;
}

SDL_Rect ScreenPixels(const CanvasFit& fit, Rect canvasRect) {
    const Rect r = Normalised(canvasRect);
    // Canvas y points up, so the top edge is r.y + r.h.
    const Vec2 topLeft = fit.CanvasToScreen({r.x, r.y + r.h});
    const Vec2 bottomRight = fit.CanvasToScreen({r.x + r.w, r.y});
    // Rounding outwards keeps partly covered pixels: 10.2 to 12.1 becomes 10 to 13.
    const int x0 = static_cast<int>(std::floor(topLeft.x));
    const int y0 = static_cast<int>(std::floor(topLeft.y));
    const int x1 = static_cast<int>(std::ceil(bottomRight.x));
    const int y1 = static_cast<int>(std::ceil(bottomRight.y));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

SDL_Rect CanvasArea(const CanvasFit& fit, int width, int height) {
    SDL_Rect area{static_cast<int>(fit.offset.x), static_cast<int>(fit.offset.y),
                  static_cast<int>(CanvasWidth * fit.scale + 0.5f),
                  static_cast<int>(CanvasHeight * fit.scale + 0.5f)};
    // The position is clamped first because the size limits depend on it.
    area.x = std::clamp(area.x, 0, std::max(width - 1, 0));
    area.y = std::clamp(area.y, 0, std::max(height - 1, 0));
    area.w = std::max(1, std::min(area.w, width - area.x));
    area.h = std::max(1, std::min(area.h, height - area.y));
    return area;
}

}  // namespace lp
