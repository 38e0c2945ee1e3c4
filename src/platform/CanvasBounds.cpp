/*
 * Turns a rect in a node's frame into an upright canvas box by folding its transformed corners
 * into a running minimum and maximum.
 */
#include "platform/CanvasBounds.h"

#include <algorithm>

#include "platform/Node.h"

namespace lp {

Rect CanvasBounds(const Node& node, Rect local) {
    const Affine2 world = node.WorldTransform();
    const Vec2 corners[4] = {world.Apply({local.x, local.y}),
                             world.Apply({local.x + local.w, local.y}),
                             world.Apply({local.x, local.y + local.h}),
                             world.Apply({local.x + local.w, local.y + local.h})};
    // Starting from a real corner, not from zero, keeps the canvas origin out of a box that lies
    // away from it.
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace lp
