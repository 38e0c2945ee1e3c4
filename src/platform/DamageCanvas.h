#pragma once

#include <span>
#include <vector>

#include "platform/Canvas.h"

namespace lp {

// Passes on only the calls that can touch some rectangles (canvas units) of a frame drawn again
// only there; the inner canvas clips what it draws to them (SdlCanvas::BeginFrame's damage). A
// call's box is grown by reach (canvas units): anti-aliased edges and filtering draw a little
// past it. A frame where a few small things moved then costs about what their rectangles cost.
class DamageCanvas final : public Canvas {
public:
    DamageCanvas(Canvas& inner, std::span<const Rect> damage, float reach)
        : inner(inner), damage(damage), reach(reach) {}

    void Clear(Color color) override;
    void FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) override;
    void FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) override;
    void DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                    FillMethod method, float fillAmount) override;
    void DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin, Color tint) override;
    void PushClip(Rect canvasRect) override { inner.PushClip(canvasRect); }
    void PopClip() override { inner.PopClip(); }
    Rect VisibleArea() const override { return inner.VisibleArea(); }
    void PushScreenClip() override { inner.PushScreenClip(); }

private:
    template <class Draw>
    void IfTouching(const Rect& bounds, Draw draw);

    Canvas& inner;
    std::span<const Rect> damage;
    float reach;
};

// Joins the boxes of what changed (each grown by pad) into a few rectangles to draw again, no
// two closer than pad (pad should be at least two output pixels): touching ones become one, and
// past maxCount the two whose union adds least area. Leaves
// rects empty when drawing them would cost about what a whole frame costs (their area over
// maxShare of the visible area). Works in place, so a steady animation allocates nothing.
void MergeDamage(std::vector<Rect>& rects, float pad, const Rect& visible, size_t maxCount = 16,
                 float maxShare = 0.35f);

}  // namespace lp
