#pragma once

#include <span>

#include "platform/Geometry.h"

namespace lp {

class Image;       // platform/Image.h: RGBA pixels loaded from a file or drawn in code
class TextLayout;  // platform/RichText.h: laid-out, measured rich text

// A rectangle of an image, in the image's pixels (origin top left, as stored), shown at a natural
// size in canvas units.
struct Sprite {
    const Image* image = nullptr;
    Rect source;  // pixel rectangle inside the image; w == 0 means the whole image
    Vec2 size;    // natural size in canvas units (0, 0: the source's pixel size)
    float border[4] = {0.0f, 0.0f, 0.0f,
                       0.0f};  // nine-slice insets in pixels: left, bottom, right, top

    explicit operator bool() const { return image != nullptr; }
};

// How an image is cut by its fill amount (0..1).
enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };

// What a node passes down to its children while the tree is drawn.
struct DrawContext {
    Affine2 world;       // node's local frame to canvas units
    float alpha = 1.0f;  // product of the alpha groups above
};

// Drawing in canvas units (720 x 1280, origin bottom left, y up). Each backend maps this to its
// pixels; every call takes the node's world transform and a rectangle in the node's own frame.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Clear(Color color) = 0;
    virtual void FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) = 0;
    // Every three points are one triangle, in the node's frame.
    virtual void FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) = 0;
    virtual void DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                            FillMethod method = FillMethod::Simple, float fillAmount = 1.0f) = 0;
    // Draws a laid-out text with its top-left corner at origin (node frame).
    virtual void DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin,
                          Color tint) = 0;
    // Clip to a canvas-space rectangle until the matching PopClip; clips nest by intersection.
    virtual void PushClip(Rect canvasRect) = 0;
    virtual void PopClip() = 0;

    // What the output shows, in canvas units: the canvas itself, or more where the output's
    // shape leaves margins beside or above and below it.
    virtual Rect VisibleArea() const { return {0.0f, 0.0f, CanvasWidth, CanvasHeight}; }
    // Lets the draws until the matching PopClip reach into the margins (the whole output; an
    // enclosing clip still holds). What fills the screen (backgrounds, backdrops) draws so.
    virtual void PushScreenClip() { PushClip(VisibleArea()); }
};

}  // namespace lp
