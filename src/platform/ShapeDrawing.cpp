/*
 * Builds anti-aliased pictures from plain arithmetic: a shape function gives a signed distance,
 * Coverage turns it into an edge alpha, Covered applies that to a colour, and Over stacks the
 * result on what lies beneath.
 */
#include "platform/ShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lp::shape {

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    // The nearest point on the segment, as a share of its squared length; when a equals b it stays
    // at a, giving a disc.
    const float t = length > 0.0f
                        ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f)
                        : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - r;
}

float RoundedBox(Vec2 p, Vec2 c, Vec2 h, float r) {
    const float qx = std::fabs(p.x - c.x) - h.x + r;
    const float qy = std::fabs(p.y - c.y) - h.y + r;
    // The first term measures outside the box, the second inside; one of them is always zero.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           r;
}

float Disc(Vec2 p, Vec2 c, float r) {
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

float Star(Vec2 p, Vec2 c, float r) {
    constexpr float Arm = 2.0f * std::numbers::pi_v<float> / 5.0f;
    const float dx = p.x - c.x;
    const float dy = c.y - p.y;  // pictures run y down; the star points up
    const float distance = std::hypot(dx, dy);
    // Ten added arms keep the angle positive for fmod. Folding then maps every direction into 0 to
    // 36 degrees: 50 becomes 22.
    float angle = std::fmod(std::atan2(dx, dy) + 10.0f * Arm, Arm);
    if (angle > Arm * 0.5f) {
        angle = Arm - angle;
    }
    // The edge from the point (r, 0) to the notch (0.45 r, 36 degrees), in the folded arm.
    const float inner = r * 0.45f;
    const float qx = inner * std::cos(Arm * 0.5f) - r;
    const float qy = inner * std::sin(Arm * 0.5f);
    const float vx = distance * std::cos(angle) - r;
    const float vy = distance * std::sin(angle);
    // The cross product divided by the edge's length is the distance to the edge's line, negated
    // so that the centre comes out negative.
    return -(qx * vy - qy * vx) / std::hypot(qx, qy);
}

float Coverage(float distance) {
    // A distance of 0 gives 0.5, -0.5 or less gives 1, and 0.5 or more gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

Color Over(Color top, Color under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) {
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const auto mix = [&](float t, float u) {
        // Dividing by the combined alpha returns straight colour: two layers of alpha 0.5 combine
        // to 0.75.
        return (t * top.a + u * under.a * (1.0f - top.a)) / a;
    };
    return Color{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Color Covered(Color color, float coverage) {
    color.a *= std::clamp(coverage, 0.0f, 1.0f);
    return color;
}

}  // namespace lp::shape
