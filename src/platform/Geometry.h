/*
 * Value types for 2D layout and drawing: points, rectangles, colours and affine transforms.
 * FromTrs builds a transform, operator* chains them, and Apply carries a point out of the local
 * frame; Inverse gives the way back. The defaults are neutral: zero vector, empty rectangle,
 * opaque white and identity.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace lp {

// Design-canvas units: 720 x 1280, origin at the bottom left, y up.
inline constexpr float CanvasWidth = 720.0f;
inline constexpr float CanvasHeight = 1280.0f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

// Axis-aligned rectangle, (x, y) its bottom-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    // All four edges count as inside, so a point on the shared edge of two touching rectangles is
    // in both. A negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // Takes 0xRRGGBB and ignores the top eight bits: 0xFF8000 gives r = 1, g = 128/255 (about
    // 0.502) and b = 0.
    static constexpr Color FromRgb(uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2 {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    // Translation, then rotation (degrees, counter-clockwise), then scale, applied to a point
    // in that reverse order: scale first.
    static Affine2 FromTrs(Vec2 translation, float rotationDegrees, Vec2 scale) {
        const float radians = rotationDegrees * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(radians);
        const float sn = std::sin(radians);
        // The images of the x and y axes, then the translation. With 90 degrees and scale (2, 1),
        // a is about 0 and b is 2, so (1, 0) lands at (0, 2) before translation.
        return {cs * scale.x, sn * scale.x,  -sn * scale.y,
                cs * scale.y, translation.x, translation.y};
    }
    // The right-hand transform acts first: (p * q).Apply(v) equals p.Apply(q.Apply(v)), so a
    // parent goes on the left of its child.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, for directions and differences between points.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 Inverse() const {
        const float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse;
        // the identity is returned and the caller gets no other sign of it.
        if (std::fabs(det) < 1e-12f) {
            return {};
        }
        const float inv = 1.0f / det;
        const float ia = d * inv;
        const float ib = -b * inv;
        const float ic = -c * inv;
        const float id = a * inv;
        // The translation is undone after the inverse linear part, so it is negated and passed
        // through that part first.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace lp
