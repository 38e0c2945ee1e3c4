#pragma once

#include <span>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

class Input;
class Button;
class Slider;
class ScrollView;

// The UI raycast: the topmost raycast target under point (canvas units), by draw order over
// roots (a later root above an earlier one, and nodes with a sortingOrder above all of them, in
// ascending order). Raycast targets are Images and Labels with raycastTarget set and
// nodes with a Button, Slider or ScrollView. Inactive and destroyed nodes, subtrees under an
// alpha group that does not block raycasts, and what a scroll view clips away are skipped.
Node* RaycastUi(std::span<Node* const> roots, Vec2 point);

// Turns the per-frame pointer state into button clicks, slider drags and scroll drags.
//
// On press, the topmost target decides: the nearest Button or Slider at or above it takes the
// press (ignored if not interactable), and the nearest horizontal ScrollView above it may take
// the drag. A click is a release on the same button that was pressed. A drag past
// dragThreshold inside a scroll view scrolls it and cancels the button's press.
class UiEventSystem {
public:
    void Process(const Input& input, std::span<Node* const> roots);
    // The same with the pointer state given directly (what Process reads from Input).
    void Process(bool wentDown, bool held, bool wentUp, Vec2 position,
                 std::span<Node* const> roots);
    // Forgets a press in progress.
    void Cancel();

    Button* PressedButton() const { return button.Get(); }
    ScrollView* DraggedScrollView() const { return scrolling ? scroll.Get() : nullptr; }

    float dragThreshold = 10.0f;

private:
    void Press(Vec2 position, std::span<Node* const> roots);
    void Move(Vec2 position, std::span<Node* const> roots);
    void Release(Vec2 position, std::span<Node* const> roots);

    WeakRef<Button> button;
    WeakRef<Slider> slider;
    WeakRef<ScrollView> scroll;
    Vec2 downPosition;
    bool scrolling = false;
    bool active = false;
};

// Runs a UiEventSystem over the current Engine's roots every frame. Add one to a node that lives
// for the whole run (under the persistent root).
class UiInput : public Component {
public:
    static constexpr const char* TypeName = "UiInput";
    void Update(float dt) override;
    void OnDisable() override { events.Cancel(); }
    UiEventSystem& Events() { return events; }

private:
    UiEventSystem events;
};

}  // namespace lp
