#include "platform/sdl/CanvasFit.h"

#include <algorithm>

namespace lp {

CanvasFit CanvasFit::ForScreen(Vec2 screenSize) {
    CanvasFit fit;
    const float width = std::max(screenSize.x, 1.0f);
    const float height = std::max(screenSize.y, 1.0f);
    fit.scale = std::min(width / CanvasWidth, height / CanvasHeight);
    fit.offset = {(width - CanvasWidth * fit.scale) * 0.5f,
                  (height - CanvasHeight * fit.scale) * 0.5f};
    return fit;
}

}  // namespace lp
