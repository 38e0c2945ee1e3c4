/*
 * Limits a redraw to the parts of the frame that changed. MergeDamage reduces the changed boxes to
 * a few separate rectangles, and DamageCanvas then compares the bounds of each shape, sprite or
 * text with such rectangles and forwards the call only on a hit. Clips and clears are forwarded
 * unconditionally, so the inner canvas keeps its full clip state.
 */
#include "platform/DamageCanvas.h"

#include <limits>

#include "platform/DrawBounds.h"
#include "platform/RichText.h"

namespace lp {

// Forwards a call at most once, even if it touches several rectangles, since a second translucent
// draw would blend twice. With reach 2, a box at x 10 of width 20 is tested as x 8, width 24.
template <class Draw>
void DamageCanvas::IfTouching(const Rect& bounds, Draw draw) {
    const Rect reached{bounds.x - reach, bounds.y - reach, bounds.w + 2.0f * reach,
                       bounds.h + 2.0f * reach};
    for (const Rect& rect : damage) {
        if (Overlaps(rect, reached)) {
            draw();
            return;
        }
    }
}

void DamageCanvas::Clear(Color color) {
    inner.Clear(color);
}

void DamageCanvas::FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) {
    IfTouching(BoundsOf(world, local), [&] { inner.FillRoundedRect(world, local, radius, color); });
}

void DamageCanvas::FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) {
    IfTouching(BoundsOf(world, points), [&] { inner.FillTriangles(world, points, color); });
}

void DamageCanvas::DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                              FillMethod method, float fillAmount) {
    IfTouching(BoundsOf(world, local),
               [&] { inner.DrawSprite(world, local, sprite, tint, method, fillAmount); });
}

void DamageCanvas::DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin,
                            Color tint) {
    IfTouching(TextBounds(world, origin, layout.Size()),
               [&] { inner.DrawText(world, layout, origin, tint); });
}

namespace {

float Area(const Rect& rect) {
    return rect.w * rect.h;
}

}  // namespace

void MergeDamage(std::vector<Rect>& rects, float pad, const Rect& visible, size_t maxCount,
                 float maxShare) {
    for (Rect& rect : rects) {
        rect = {rect.x - pad, rect.y - pad, rect.w + 2.0f * pad, rect.h + 2.0f * pad};
    }
    // The rectangles must not share a pixel (a translucent draw would be blended twice there),
    // and each is widened to whole pixels when drawn: boxes closer than pad count as touching.
    const auto touch = [pad](const Rect& a, const Rect& b) {
        return Overlaps({a.x - pad, a.y - pad, a.w + 2.0f * pad, a.h + 2.0f * pad}, b);
    };
    while (true) {
        // A union can reach a box that was already passed over, so the passes repeat until one
        // merges nothing.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                for (size_t j = i + 1; j < rects.size();) {
                    if (touch(rects[i], rects[j])) {
                        rects[i] = UnionOf(rects[i], rects[j]);
                        // The last box fills the gap, so j stays put to test the box that has just
                        // moved there.
                        rects[j] = rects.back();
                        rects.pop_back();
                        merged = true;
                    } else {
                        ++j;
                    }
                }
            }
        }
        if (rects.size() <= maxCount) {
            break;
        }
        // Too many: join the pair whose union adds least area, then merge what it now touches.
        size_t bestI = 0;
        // Two boxes must be left here, which holds as long as maxCount is at least 1.
        size_t bestJ = 1;
        float bestGrowth = std::numeric_limits<float>::max();
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Two 10 by 10 boxes side by side with a gap of 5 have a union of 25 by 10, so
                // joining them adds 250 - 200 = 50.
                const float growth =
                    Area(UnionOf(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] = UnionOf(rects[bestI], rects[bestJ]);
        rects[bestJ] = rects.back();
        rects.pop_back();
    }
    // The boxes no longer overlap, so the plain sum is the true area. An empty input also comes
    // out empty, so the caller has to tell "nothing changed" from "draw everything" before the
    // call.
    float area = 0.0f;
    for (const Rect& rect : rects) {
        area += Area(rect);
    }
    if (area > maxShare * Area(visible)) {
        rects.clear();
    }
}

}  // namespace lp
