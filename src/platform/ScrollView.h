#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

// A horizontally scrolling view: its content node (a descendant, usually wider than the view) is
// dragged sideways, kept inside the view's edges and, after a flick, glides to a stop. What lies
// outside the view's rect is clipped.
//
// The content position is measured as ContentX: the content's left edge relative to the view's
// left edge, 0 at the start and negative when scrolled on (down to ViewWidth - ContentWidth).
class ScrollView : public CloneableComponent<ScrollView> {
public:
    static constexpr const char* TypeName = "ScrollView";

    NodeRef content;
    bool horizontal = true;  // false: drags do nothing
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    bool clip = true;

    float ContentX() const;
    // Moves the content; clamped to [MinContentX, 0].
    void SetContentX(float x);
    void ScrollBy(float dx) { SetContentX(ContentX() + dx); }
    float MinContentX() const;
    float Velocity() const { return velocity; }
    void StopMovement() { velocity = 0.0f; }

    // Pointer side (UiEventSystem), canvas units.
    void BeginDrag(Vec2 world);
    void Drag(Vec2 world);
    void EndDrag();
    bool IsDragging() const { return dragging; }

    void Update(float dt) override;
    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
    void PostChildren(Canvas& canvas) override;
    void OnCloned(const CloneMap& map) override;

    // The view's rect in canvas units (bounds of its corners).
    Rect ViewRectOnCanvas() const;

private:
    float LocalX(Vec2 world) const;
    float lastX = 0.0f;
    float velocity = 0.0f;  // content units per second
    float pendingDelta = 0.0f;
    bool dragging = false;
    bool clipPushed = false;
};

}  // namespace lp
