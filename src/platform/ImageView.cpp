#include "platform/ImageView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Image.h"
#include "platform/Node.h"

namespace lp {

namespace {

// The part of rect left by a fill amount, for drawing a plain colour.
void FillPlain(Canvas& canvas, const Affine2& world, Rect rect, FillMethod method, float amount,
               Color color) {
    switch (method) {
        case FillMethod::Simple:
            canvas.FillRoundedRect(world, rect, 0.0f, color);
            return;
        case FillMethod::Horizontal:
            rect.w *= amount;
            canvas.FillRoundedRect(world, rect, 0.0f, color);
            return;
        case FillMethod::Vertical:
            rect.h *= amount;
            canvas.FillRoundedRect(world, rect, 0.0f, color);
            return;
        case FillMethod::Radial360: {
            // A clockwise sweep from the top, as a fan of triangles clipped to the rect.
            const Vec2 centre = rect.Centre();
            const int segments = std::max(1, static_cast<int>(std::ceil(amount * 48.0f)));
            const float sweep = amount * 2.0f * 3.14159265f;
            auto edgePoint = [&](float angle) {
                const float dx = std::sin(angle);
                const float dy = std::cos(angle);
                const float sx = std::fabs(dx) > 1e-6f ? rect.w * 0.5f / std::fabs(dx) : 1e30f;
                const float sy = std::fabs(dy) > 1e-6f ? rect.h * 0.5f / std::fabs(dy) : 1e30f;
                const float s = std::min(sx, sy);
                return Vec2{centre.x + dx * s, centre.y + dy * s};
            };
            std::vector<Vec2> points;
            points.reserve(static_cast<size_t>(segments) * 3);
            for (int i = 0; i < segments; ++i) {
                const float a0 = sweep * static_cast<float>(i) / static_cast<float>(segments);
                const float a1 = sweep * static_cast<float>(i + 1) / static_cast<float>(segments);
                points.push_back(centre);
                points.push_back(edgePoint(a0));
                points.push_back(edgePoint(a1));
            }
            canvas.FillTriangles(world, points, color);
            return;
        }
    }
}

}  // namespace

void ImageView::SetFillAmount(float value) {
    fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void ImageView::SetNativeSize() {
    if (!sprite) {
        return;
    }
    Vec2 natural = sprite.size;
    if (natural.x <= 0.0f || natural.y <= 0.0f) {
        natural = sprite.source.w > 0.0f ? Vec2{sprite.source.w, sprite.source.h}
                                         : Vec2{static_cast<float>(sprite.image->Width()),
                                                static_cast<float>(sprite.image->Height())};
    }
    GetNode().size = natural;
}

namespace {

// How much an image must grow about its centre to cover the whole visible area, when it covers
// the whole canvas unturned; 1 when it need not (it does not cover the canvas, or the output has
// no margins).
float ScreenCoverScale(const Affine2& world, Rect local, Rect visible) {
    constexpr float Slack = 0.5f;  // canvas units
    if (world.b != 0.0f || world.c != 0.0f || world.a <= 0.0f || world.d <= 0.0f ||
        local.w <= 0.0f || local.h <= 0.0f) {
        return 1.0f;
    }
    const Vec2 low = world.Apply({local.x, local.y});
    const Vec2 high = world.Apply({local.x + local.w, local.y + local.h});
    if (low.x > Slack || low.y > Slack || high.x < CanvasWidth - Slack ||
        high.y < CanvasHeight - Slack) {
        return 1.0f;
    }
    const Vec2 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    const float halfW = (high.x - low.x) * 0.5f;
    const float halfH = (high.y - low.y) * 0.5f;
    return std::max({1.0f, (centre.x - visible.x) / halfW,
                     (visible.x + visible.w - centre.x) / halfW, (centre.y - visible.y) / halfH,
                     (visible.y + visible.h - centre.y) / halfH});
}

}  // namespace

void ImageView::Draw(Canvas& canvas, const DrawContext& ctx) {
    Color tint = color;
    tint.a *= ctx.alpha;
    const float amount =
        fillMethod == FillMethod::Simple ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
    if (tint.a <= 0.0f || amount <= 0.0f) {
        return;
    }
    Rect rect = GetNode().LocalRect();
    // A full-screen layer (a background, a panel's backdrop) covers the margins of an output
    // wider or taller than the canvas too, grown evenly so that a picture keeps its shape.
    const float cover =
        amount >= 1.0f ? ScreenCoverScale(ctx.world, rect, canvas.VisibleArea()) : 1.0f;
    if (cover > 1.0f) {
        const Vec2 centre = rect.Centre();
        rect = {centre.x - rect.w * cover * 0.5f, centre.y - rect.h * cover * 0.5f, rect.w * cover,
                rect.h * cover};
        canvas.PushScreenClip();
    }
    if (sprite) {
        canvas.DrawSprite(ctx.world, rect, sprite, tint, fillMethod, amount);
    } else {
        FillPlain(canvas, ctx.world, rect, fillMethod, amount, tint);
    }
    if (cover > 1.0f) {
        canvas.PopClip();
    }
}

}  // namespace lp
