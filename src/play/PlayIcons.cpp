#include "play/PlayIcons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Image.h"

namespace lp {

namespace {

Color White(float coverage) {
    return Color{1.0f, 1.0f, 1.0f, std::clamp(coverage, 0.0f, 1.0f)};
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Signed distance to the triangle a, b, c (negative inside).
float TriangleDistance(float px, float py, const float (&v)[6]) {
    float d = 1e9f;
    float sign = 1.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        d = std::min(d, SegmentDistance(px, py, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1]));
        const float cross = (v[2 * j] - v[2 * i]) * (py - v[2 * i + 1]) -
                            (v[2 * j + 1] - v[2 * i + 1]) * (px - v[2 * i]);
        inside = inside && cross <= 0.0f;
    }
    bool insideOther = true;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float cross = (v[2 * j] - v[2 * i]) * (py - v[2 * i + 1]) -
                            (v[2 * j + 1] - v[2 * i + 1]) * (px - v[2 * i]);
        insideOther = insideOther && cross >= 0.0f;
    }
    if (inside || insideOther) {
        sign = -1.0f;
    }
    return sign * d;
}

}  // namespace

std::unique_ptr<Image> MakeRefreshIcon(int size) {
    const float s = static_cast<float>(size);
    const float c = s * 0.5f;
    const float radius = s * 0.30f;
    const float half = s * 0.075f;
    constexpr float pi = std::numbers::pi_v<float>;
    // The ring leaves a gap at the upper right; the arrow head sits at the gap's start.
    const float gapFrom = -0.10f * pi;
    const float gapTo = 0.28f * pi;
    const float headAngle = gapTo;
    const float hx = c + radius * std::cos(headAngle);
    const float hy = c - radius * std::sin(headAngle);
    // Tangent pointing along the ring away from the gap (clockwise on screen).
    const float tx = -std::sin(headAngle);
    const float ty = -std::cos(headAngle);
    const float nx = std::cos(headAngle);
    const float ny = -std::sin(headAngle);
    const float w = s * 0.17f;
    const float tri[6] = {hx + nx * w, hy + ny * w,        hx - nx * w,
                          hy - ny * w, hx - tx * w * 1.3f, hy - ty * w * 1.3f};
    return MakePaintedImageOnUse(size, size, [=](float x, float y, float pixel) {
        const float dx = x - c;
        const float dy = c - y;
        float angle = std::atan2(dy, dx);
        float ring = std::fabs(std::hypot(dx, dy) - radius) - half;
        if (angle > gapFrom && angle < gapTo) {
            // Round ends at both sides of the gap.
            const float ex0 = c + radius * std::cos(gapFrom);
            const float ey0 = c - radius * std::sin(gapFrom);
            const float ex1 = c + radius * std::cos(gapTo);
            const float ey1 = c - radius * std::sin(gapTo);
            ring = std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - half;
        }
        const float head = TriangleDistance(x, y, tri);
        return White(0.5f - std::min(ring, head) / pixel);
    });
}

std::unique_ptr<Image> MakeBrushIcon(int size) {
    const float s = static_cast<float>(size);
    return MakePaintedImageOnUse(size, size, [=](float x, float y, float pixel) {
        // Handle: a thick stroke from the upper right down to the middle.
        const float handle =
            SegmentDistance(x, y, s * 0.76f, s * 0.22f, s * 0.48f, s * 0.52f) - s * 0.075f;
        // Ferrule and bristles: a wider rounded blob at the lower left.
        const float bristles =
            SegmentDistance(x, y, s * 0.42f, s * 0.58f, s * 0.28f, s * 0.74f) - s * 0.11f;
        return White(0.5f - std::min(handle, bristles) / pixel);
    });
}

std::unique_ptr<Image> MakeVideoIcon(int size) {
    const float s = static_cast<float>(size);
    const float tri[6] = {s * 0.34f, s * 0.24f, s * 0.34f, s * 0.76f, s * 0.78f, s * 0.50f};
    return MakePaintedImageOnUse(size, size, [=](float x, float y, float pixel) {
        return White(0.5f - (TriangleDistance(x, y, tri) - s * 0.04f) / pixel);
    });
}

}  // namespace lp
