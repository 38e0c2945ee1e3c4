#pragma once

#include <algorithm>
#include <span>

#include "platform/Geometry.h"

namespace lp {

// Canvas-unit boxes around what a draw call can touch, for redrawing only where something moved.

// The box around a local rectangle placed by world.
inline Rect BoundsOf(const Affine2& world, Rect local) {
    const Vec2 corners[4] = {world.Apply({local.x, local.y}),
                             world.Apply({local.x + local.w, local.y}),
                             world.Apply({local.x, local.y + local.h}),
                             world.Apply({local.x + local.w, local.y + local.h})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The box around points placed by world (an empty box at the origin for none).
inline Rect BoundsOf(const Affine2& world, std::span<const Vec2> points) {
    if (points.empty()) {
        return {};
    }
    const Vec2 first = world.Apply(points[0]);
    float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
    for (const Vec2& point : points) {
        const Vec2 p = world.Apply(point);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A laid-out text of size with its top-left corner at origin: its box grown by one line height
// on every side, for glyphs that reach past the layout (accents, descenders, slanted faces).
inline Rect TextBounds(const Affine2& world, Vec2 origin, Vec2 size) {
    const float margin = std::max(size.y, 1.0f);
    return BoundsOf(world, Rect{origin.x - margin, origin.y - size.y - margin,
                                size.x + 2.0f * margin, size.y + 2.0f * margin});
}

inline bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

inline Rect UnionOf(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

}  // namespace lp
