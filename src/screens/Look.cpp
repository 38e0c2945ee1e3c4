/*
 * Paints the interface's shared sprites in code, so no image files are needed for them. The
 * painters build images pixel by pixel from distance formulas, with soft one-pixel edges and
 * mostly in white so that a tint can colour them. RegisterSprites passes each finished image
 * through AddImageSprite, which hands it to the image library and registers a sprite under a fixed
 * name. It has to run before screens look those names up, because code such as the rating stars
 * and the tip box simply goes without the shape when the lookup finds nothing.
 */
#include "screens/Look.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/SpriteRegistry.h"

namespace lp::Look {

namespace {

constexpr float Pi = 3.14159265358979f;

// Blends all four channels, alpha included. t is not clamped here: 0 gives a, 1 gives b, and a
// value outside that range would overshoot, so callers pass a t already limited to 0..1.
Color Mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

// Eases from 0 at edge0 to 1 at edge1 with a flat slope at both ends, so gradients show no visible
// start or stop. Halfway gives 0.5, a quarter of the way about 0.16. The edges must differ, since
// their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void AddImageSprite(SpriteRegistry& sprites, ImageLibrary& images, const std::string& name,
                    std::unique_ptr<Image> image, Vec2 size, float border = 0.0f) {
    // The library takes ownership of the image and the sprite stores only the pointer it returns,
    // so the library's image has to outlive every use of the sprite.
    const Image* kept = images.Add("look/" + name, std::move(image));
    Sprite sprite;
    sprite.image = kept;
    sprite.size = size;
    // One inset serves all four sides; the default of 0 leaves the sprite without stretch borders.
    for (float& inset : sprite.border) {
        inset = border;
    }
    sprites.Add(name, sprite);
}

// A vertical gradient with a few large, faint light spots, drawn at a quarter of the canvas and
// scaled up (it has no sharp detail to lose).
std::unique_ptr<Image> MakeBackground() {
    constexpr int Width = 180;
    constexpr int Height = 320;
    struct Spot {
        float X, Y, Radius, Strength;
    };
    constexpr Spot Spots[] = {
        {30.0f, 40.0f, 90.0f, 0.16f},
        {160.0f, 120.0f, 70.0f, 0.10f},
        {50.0f, 250.0f, 80.0f, 0.08f},
        {150.0f, 300.0f, 60.0f, 0.10f},
    };
    return MakeImage(Width, Height, [&](float x, float y) {
        const float t = y / static_cast<float>(Height);
        Color color = Mix(BackgroundTop, BackgroundBottom, Smooth(0.0f, 1.0f, t));
        for (const Spot& spot : Spots) {
            // Distance is measured in radii, so the light is full at the spot's centre and reaches
            // zero at d = 1. The first spot mixes 16% white into the gradient at (30, 40) and
            // nothing from 90 pixels away.
            const float d = std::hypot(x - spot.X, y - spot.Y) / spot.Radius;
            const float light = spot.Strength * (1.0f - Smooth(0.0f, 1.0f, d));
            color = Mix(color, Color{1.0f, 1.0f, 1.0f, 1.0f}, light);
        }
        color.a = 1.0f;
        return color;
    });
}

// A rounded white shape with a slightly darker lower lip, so a tinted button reads as raised.
std::unique_ptr<Image> MakeButtonImage(int size, float radius) {
    // For size 128 the lip is 10.24 pixels: the face covers y from 0 to 117.76 and the darker base
    // from 10.24 to 128, so the base shows only along the bottom.
    const float lip = size * 0.08f;
    return MakePaintedImage(size, size, [=](float x, float y, float pixel) {
        // Coverage of a rounded box spanning the full width between top and bottom, from its
        // signed distance. With size 128 and radius 40, a point on the right edge at mid-height
        // has cx = 40 and a negative cy, so outside equals the radius and coverage is 0.5. The
        // value then runs to 1 inwards and 0 outwards within half a pixel each way.
        auto coverage = [&](float top, float bottom) {
            const float half = size * 0.5f;
            const float cx = std::abs(x - half) - (half - radius);
            const float cy = std::abs(y - (top + bottom) * 0.5f) - ((bottom - top) * 0.5f - radius);
            const float outside = std::hypot(std::max(cx, 0.0f), std::max(cy, 0.0f)) +
                                  std::min(std::max(cx, cy), 0.0f);
            return std::clamp(0.5f - (outside - radius) / pixel, 0.0f, 1.0f);
        };
        const float body = coverage(0.0f, size - lip);
        const float base = coverage(lip, static_cast<float>(size));
        // Darkens the face gently from 1.0 near the top to 0.9 near the bottom, which for size 128
        // happens between y = 19.2 and y = 108.8.
        const float highlight = 1.0f - 0.10f * Smooth(size * 0.15f, size * 0.85f, y);
        if (body > 0.0f) {
            const float v = highlight;
            Color top{v, v, v, 1.0f};
            Color under{0.72f, 0.72f, 0.72f, 1.0f};
            // Where the face's edge is only partly covered, the lip's grey shows through it.
            // Taking the larger of the two alphas keeps the join opaque over the base, so no
            // see-through seam appears between face and lip.
            Color c = Mix(under, top, body);
            c.a = std::max(body, base);
            return c;
        }
        return Color{0.72f, 0.72f, 0.72f, base};
    });
}

std::unique_ptr<Image> MakeStarImage(int size) {
    const float half = size * 0.5f;
    const float outer = half * 0.96f;
    const float inner = outer * 0.45f;
    return MakePaintedImage(size, size, [=](float x, float y, float pixel) {
        const float dx = x - half;
        // Image y grows downwards, so this flips it; atan2 then takes dx first, which puts angle 0
        // at the top point instead of on the right.
        const float dy = half - y;
        const float r = std::hypot(dx, dy);
        // Angle from the top point, folded into one arm (0 at a point, 36 degrees between).
        float angle = std::atan2(dx, dy);
        const float arm = 2.0f * Pi / 5.0f;
        // Adding ten whole arms keeps the dividend positive, as fmod keeps the sign of its input.
        // An angle of -10 degrees becomes 710, which leaves 62 of a 72-degree arm and is mirrored
        // to 10, so both sides of a point share one edge test.
        angle = std::fmod(angle + 10.0f * arm, arm);
        if (angle > arm * 0.5f) {
            angle = arm - angle;
        }
        // The edge from the point (outer, 0) to the notch (inner, 36 degrees).
        const float px = outer;
        const float py = 0.0f;
        const float qx = inner * std::cos(arm * 0.5f);
        const float qy = inner * std::sin(arm * 0.5f);
        const float vx = r * std::cos(angle);
        const float vy = r * std::sin(angle);
        const float ex = qx - px;
        const float ey = qy - py;
        // The cross product's sign tells the side of the edge and dividing by the edge's length
        // turns it into a distance. At the star's centre it is ey * px, which is positive, so
        // inside is positive.
        const float cross = ex * (vy - py) - ey * (vx - px);
        const float distance = cross / std::hypot(ex, ey);  // > 0 inside
        const float a = std::clamp(distance / pixel + 0.5f, 0.0f, 1.0f);
        return Color{1.0f, 1.0f, 1.0f, a};
    });
}

}  // namespace

void RegisterSprites(SpriteRegistry& sprites, ImageLibrary& images) {
    AddImageSprite(sprites, images, "LookBackground", MakeBackground(), Vec2{720.0f, 1280.0f});
    // The 46-pixel borders exceed the 40-pixel corner radius and leave a 36-pixel middle to
    // stretch. Changing the size or radius means checking the border too.
    AddImageSprite(sprites, images, "LookButton", MakeButtonImage(128, 40.0f), Vec2{128.0f, 128.0f},
                   46.0f);
    // Two borders of 11 leave just a 2-pixel strip to stretch between the round ends.
    AddImageSprite(sprites, images, "LookPill",
                   MakeRoundedRectImage(24, 24, 11.5f, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.2f),
                   Vec2{24.0f, 24.0f}, 11.0f);
    AddImageSprite(sprites, images, "LookPanel",
                   MakeRoundedRectImage(96, 96, 28.0f, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.5f),
                   Vec2{96.0f, 96.0f}, 32.0f);
    // The board's backing: the panel shape with its faint alpha in the pixels, so it is drawn at
    // full tint alpha (the software renderer's fast blend) instead of a tint alpha of 0.14.
    AddImageSprite(sprites, images, "LookBoardBack",
                   MakeRoundedRectImage(96, 96, 28.0f, Color{1.0f, 1.0f, 1.0f, 0.14f}, 1.5f),
                   Vec2{96.0f, 96.0f}, 32.0f);
    AddImageSprite(sprites, images, "LookGlow",
                   MakeSoftCircleImage(128, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.9f),
                   Vec2{128.0f, 128.0f});
    AddImageSprite(sprites, images, "LookStar", MakeStarImage(96), Vec2{96.0f, 96.0f});
    // Colour and transparency are painted into the pixels here, unlike the white shapes, so a tint
    // would multiply an already dark, translucent band.
    AddImageSprite(sprites, images, "LookTitleBand",
                   MakeRoundedRectImage(24, 24, 6.0f, Color{0.13f, 0.10f, 0.32f, 0.62f}, 1.2f),
                   Vec2{24.0f, 24.0f}, 8.0f);
}

}  // namespace lp::Look
