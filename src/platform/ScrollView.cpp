/*
 * Turns pointer movement and leftover speed into a shift of the content node. Positions are
 * converted to the view's own frame first, so canvas scale does not affect the sums, and every
 * move ends in SetContentX, which keeps the content inside its limits. A drag moves the content at
 * once and gathers its distance; Update turns that distance into a smoothed speed while the drag
 * lasts, and glides with the speed once it has ended.
 */
#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/CanvasBounds.h"
#include "platform/Engine.h"

namespace lp {

float ScrollView::LocalX(Vec2 world) const {
    return GetNode().WorldToLocal(world).x;
}

float ScrollView::ContentX() const {
    const Node* contentNode = content.Get();
    if (contentNode == nullptr) {
        return 0.0f;
    }
    // Local coordinates start at the node's centre, so half a width is taken off here and half the
    // view's width added below. In a view 300 wide, a content edge at local x -150 gives 0.
    const Vec2 leftEdge = contentNode->LocalToWorld({-contentNode->size.x * 0.5f, 0.0f});
    return LocalX(leftEdge) + GetNode().size.x * 0.5f;
}

float ScrollView::MinContentX() const {
    const Node* contentNode = content.Get();
    if (contentNode == nullptr) {
        return 0.0f;
    }
    // The content's width as seen in the view's frame (the content may be scaled).
    const float width =
        std::fabs(LocalX(contentNode->LocalToWorld({contentNode->size.x * 0.5f, 0})) -
                  LocalX(contentNode->LocalToWorld({-contentNode->size.x * 0.5f, 0})));
    // A view 300 wide with content 800 wide gives -500; content narrower than the view gives 0,
    // which leaves no room to scroll.
    return std::min(0.0f, GetNode().size.x - width);
}

void ScrollView::SetContentX(float x) {
    Node* contentNode = content.Get();
    // NaN would pass through std::clamp and end up in the node's position.
    if (contentNode == nullptr || !std::isfinite(x)) {
        return;
    }
    const float target = std::clamp(x, MinContentX(), 0.0f);
    const float delta = target - ContentX();
    if (delta == 0.0f) {
        return;
    }
    // The shift is measured in the view's frame, so it is turned into a world vector before it is
    // added to a world position.
    const Vec2 shift = GetNode().WorldTransform().ApplyVector({delta, 0.0f});
    contentNode->SetWorldPosition(contentNode->WorldPosition() + shift);
}

void ScrollView::BeginDrag(Vec2 world) {
    if (!horizontal || !content) {
        return;
    }
    dragging = true;
    lastX = LocalX(world);
    velocity = 0.0f;
    pendingDelta = 0.0f;
}

void ScrollView::Drag(Vec2 world) {
    if (!dragging) {
        return;
    }
    if (!horizontal) {
        EndDrag();
        return;
    }
    const float x = LocalX(world);
    const float delta = x - lastX;
    lastX = x;
    ScrollBy(delta);
    // Adds the pointer's full movement, even where an edge held the content back.
    pendingDelta += delta;
}

void ScrollView::EndDrag() {
    dragging = false;
    if (!inertia || !horizontal) {
        velocity = 0.0f;
    }
}

void ScrollView::Update(float dt) {
    // Scrolling follows the frame, not the game's time scale: a paused game still scrolls.
    if (Engine* engine = GetNode().FindEngine()) {
        dt = engine->Clock().unscaledDeltaTime;
    }
    if (dt <= 0.0f) {
        return;
    }
    if (dragging) {
        // Smooth the drag speed, so a flick carries on at about the speed it had.
        const float instant = pendingDelta / dt;
        // Half old speed, half new: a steady drag at 600 units per second gives 300, 450, then
        // 525.
        velocity = velocity * 0.5f + instant * 0.5f;
        pendingDelta = 0.0f;
        return;
    }
    if (velocity == 0.0f) {
        return;
    }
    const float before = ContentX();
    ScrollBy(velocity * dt);
    // Raising the rate to dt makes the loss depend on elapsed time, not on the number of frames.
    velocity *= std::pow(decelerationRate, dt);
    const float after = ContentX();
    if (std::fabs(velocity) < 1.0f || (after == before)) {
        velocity = 0.0f;  // stopped, or held by an edge
    }
}

Rect ScrollView::ViewRectOnCanvas() const {
    return CanvasBounds(GetNode(), GetNode().LocalRect());
}

void ScrollView::PreChildren(Canvas& canvas, DrawContext& /*ctx*/) {
    // Remembered so that PostChildren pops exactly what was pushed, even if clip changes while the
    // children draw.
    clipPushed = clip;
    if (clipPushed) {
        canvas.PushClip(ViewRectOnCanvas());
    }
}

void ScrollView::PostChildren(Canvas& canvas) {
    if (clipPushed) {
        canvas.PopClip();
        clipPushed = false;
    }
}

void ScrollView::OnCloned(const CloneMap& map) {
    content = map.Map(content.Get());
    dragging = false;
    velocity = 0.0f;
}

}  // namespace lp
