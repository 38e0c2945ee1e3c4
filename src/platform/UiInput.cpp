/*
 * Finds the UI node under the pointer and turns the pointer's state into button presses, slider
 * changes and scroll drags. UiInput::Update feeds the engine's input and root nodes to
 * UiEventSystem::Process, which handles one press at a time: Press picks the targets, Move and
 * Release act on them, and Cancel drops them without a click. The targets are kept from frame to
 * frame and looked up again before use, since they may be gone by then. Hit tests follow the draw
 * order, so what is drawn on top is hit first.
 */
#include "platform/UiInput.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/DrawOrder.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Input.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"

namespace lp {

namespace {

// No clip in a means unclipped, so b is the result. Rects that do not meet give a zero size, not
// "no clip": spans 0 to 10 and 20 to 25 give x0 = 20, x1 = 10 and a width of max(0, -10) = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) {
        return b;
    }
    const float x0 = std::max(a->x, b.x);
    const float y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->w, b.x + b.w);
    const float y1 = std::min(a->y + a->h, b.y + b.h);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Images and labels count by their flag; a button, slider or scroll view counts by being there,
// even with no picture. A flag that is off does not end the search, as a later component may still
// qualify.
bool IsRaycastTarget(const Node& node) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& component = node.ComponentAt(i);
        if (auto* image = dynamic_cast<ImageView*>(&component)) {
            if (image->raycastTarget) {
                return true;
            }
        } else if (auto* label = dynamic_cast<Label*>(&component)) {
            if (label->raycastTarget) {
                return true;
            }
        } else if (dynamic_cast<Button*>(&component) != nullptr ||
                   dynamic_cast<Slider*>(&component) != nullptr ||
                   dynamic_cast<ScrollView*>(&component) != nullptr) {
            return true;
        }
    }
    return false;
}

// Walks the draw order (the same walk the renderer makes) and keeps the last target under the
// point: the topmost one. Alpha groups that let presses through cover their subtree; a scroll
// view's clip covers its subtree except layered nodes, which are drawn after the clip ends.
class Raycaster {
public:
    explicit Raycaster(Vec2 at) : point(at) {}

    Node* Run(std::span<Node* const> roots) {
        std::vector<detail::DeferredDraw> deferred;
        // Enter pushes one entry per node and the second callback pops it, so the top of the stack
        // is the innermost node still open. Enter must push on each path or the two fall out of
        // step.
        detail::WalkDrawOrder(
            roots, deferred, [this](Node& node, DrawContext& ctx) { Enter(node, ctx); },
            [this](Node&) { stack.pop_back(); });
        return top;
    }

private:
    // What a node hands down: the area its children may be hit in, and whether a group above takes
    // them out of hit testing. Once blocked is set, an inner group cannot clear it.
    struct State {
        std::optional<Rect> clip;
        bool blocked = false;
    };
    struct Entry {
        const Node* node;
        State children;
    };

    static bool LetsPressesThrough(const Node& node) {
        const auto* group = node.GetComponent<AlphaGroup>();
        return group != nullptr && !group->blocksRaycasts;
    }

    // The state a layered node starts from: its ancestors' groups count, their clips do not.
    static State FromAncestors(const Node& node) {
        State state;
        for (const Node* at = node.Parent(); at != nullptr; at = at->Parent()) {
            state.blocked = state.blocked || LetsPressesThrough(*at);
        }
        return state;
    }

    void Enter(Node& node, const DrawContext& ctx) {
        // In a plain descent the parent is on top of the stack and its state is inherited. A
        // layered node is visited away from its parent, so its state is rebuilt from the
        // ancestors; a root has none and starts unclipped.
        State state = !stack.empty() && stack.back().node == node.Parent() ? stack.back().children
                                                                           : FromAncestors(node);
        state.blocked = state.blocked || LetsPressesThrough(node);
        // The clip is compared on the canvas, but the node's rect is in its own space, so the
        // point is taken back through the world transform. This makes rotated and scaled nodes hit
        // where they are drawn.
        if (!state.blocked && IsRaycastTarget(node) &&
            (!state.clip || state.clip->Contains(point)) &&
            node.LocalRect().Contains(ctx.world.Inverse().Apply(point))) {
            top = &node;  // later in draw order: above what was found before
        }
        // Applied after the node's own test, so a scroll view's clip limits its children and not
        // itself. Nested clips shrink to their overlap.
        if (const auto* view = node.GetComponent<ScrollView>(); view && view->clip) {
            state.clip = Intersect(state.clip, view->ViewRectOnCanvas());
        }
        stack.push_back({&node, state});
    }

    Vec2 point;
    Node* top = nullptr;
    std::vector<Entry> stack;
};

// Starts at node itself. A null node gives null, so a raycast that hits nothing matches no button.
template <class T>
T* NearestAbove(Node* node) {
    for (Node* at = node; at != nullptr; at = at->Parent()) {
        if (T* found = at->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

// The nearest Button or Slider at or above node, whichever comes first.
void NearestPressTarget(Node* node, Button*& button, Slider*& slider) {
    button = nullptr;
    slider = nullptr;
    for (Node* at = node; at != nullptr; at = at->Parent()) {
        // The button is tried first, so it wins when one node has both. At most one of the two
        // comes back set, and a disabled button still ends the search: the press does not pass on
        // to a slider above it.
        if ((button = at->GetComponent<Button>()) != nullptr) {
            return;
        }
        if ((slider = at->GetComponent<Slider>()) != nullptr) {
            return;
        }
    }
}

}  // namespace

Node* RaycastUi(std::span<Node* const> roots, Vec2 point) {
    return Raycaster(point).Run(roots);
}

void UiEventSystem::Process(const Input& input, std::span<Node* const> roots) {
    Process(input.PointerDown(), input.PointerHeld(), input.PointerUp(), input.PointerPosition(),
            roots);
}

void UiEventSystem::Process(bool wentDown, bool held, bool wentUp, Vec2 position,
                            std::span<Node* const> roots) {
    // Down and up are tested separately, so a tap that begins and ends within one frame runs Press
    // and then Release and can still click. A press that hit nothing leaves active false, and its
    // moves and release are ignored.
    if (wentDown) {
        Press(position, roots);
    } else if (held && active) {
        Move(position, roots);
    }
    if (wentUp && active) {
        Release(position, roots);
    } else if (!held && !wentUp && active) {
        Cancel();  // the pointer went away without a release we saw
    }
}

void UiEventSystem::Cancel() {
    if (Button* pressed = button.Get()) {
        pressed->SetPressed(false);
    }
    if (ScrollView* view = scroll.Get(); view && scrolling) {
        view->EndDrag();
    }
    button = nullptr;
    slider = nullptr;
    scroll = nullptr;
    scrolling = false;
    active = false;
}

void UiEventSystem::Press(Vec2 position, std::span<Node* const> roots) {
    // Ends a press that was never released, so its button does not stay drawn pressed.
    Cancel();
    Node* hit = RaycastUi(roots, position);
    if (hit == nullptr) {
        return;
    }
    active = true;
    downPosition = position;
    Button* hitButton = nullptr;
    Slider* hitSlider = nullptr;
    NearestPressTarget(hit, hitButton, hitSlider);
    if (hitButton != nullptr && hitButton->IsInteractable()) {
        button = hitButton;
        hitButton->SetPressed(true);
    }
    // A slider that refuses the press is not remembered, so later moves leave it alone. One that
    // accepts jumps to the pointer at once.
    if (hitSlider != nullptr && hitSlider->interactable &&
        GroupsAllowInteraction(hitSlider->GetNode())) {
        slider = hitSlider;
        hitSlider->SetFromPointer(position);
    }
    // Searched for apart from the button, so a press on a button inside a scroll view holds both
    // until Move decides which it is. Just the nearest view is considered: if it is not
    // horizontal, none is used.
    if (ScrollView* view = NearestAbove<ScrollView>(hit); view && view->horizontal) {
        scroll = view;
    }
    if (ScrollView* view = scroll.Get()) {
        view->StopMovement();  // a touch stops a glide
    }
}

void UiEventSystem::Move(Vec2 position, std::span<Node* const> roots) {
    // A held slider takes the whole movement, so a scroll view around it does not start to drag.
    if (Slider* dragged = slider.Get()) {
        dragged->SetFromPointer(position);
        return;
    }
    if (ScrollView* view = scroll.Get()) {
        // Distance counts in any direction: with a threshold of 10, a move of (6, 8) has length 10
        // and starts the drag. It begins at the point of the press, not at the current one. The
        // button is then given up for good, so coming back to it does not click.
        if (!scrolling && (position - downPosition).Length() >= dragThreshold && view->horizontal) {
            scrolling = true;
            view->BeginDrag(downPosition);
            if (Button* pressed = button.Get()) {
                pressed->SetPressed(false);
            }
            button = nullptr;
        }
        if (scrolling) {
            view->Drag(position);
            return;
        }
    }
    if (Button* pressed = button.Get()) {
        // Drawn pressed only while the pointer is still over it.
        pressed->SetPressed(NearestAbove<Button>(RaycastUi(roots, position)) == pressed);
    }
}

void UiEventSystem::Release(Vec2 position, std::span<Node* const> roots) {
    Button* clicked = nullptr;
    if (Button* pressed = button.Get()) {
        pressed->SetPressed(false);
        // A click needs the release to land on the button that was pressed, found by a new
        // raycast, and the button to be interactable still, as it may have been disabled during
        // the press.
        if (!scrolling && pressed->IsInteractable() &&
            NearestAbove<Button>(RaycastUi(roots, position)) == pressed) {
            clicked = pressed;
        }
    }
    if (Slider* dragged = slider.Get()) {
        dragged->SetFromPointer(position);
    }
    if (ScrollView* view = scroll.Get(); view && scrolling) {
        view->Drag(position);
        view->EndDrag();
    }
    button = nullptr;
    slider = nullptr;
    scroll = nullptr;
    scrolling = false;
    active = false;
    // Comes last, once the press is cleared, so a click handler that calls back into this system
    // finds no press in progress.
    if (clicked != nullptr) {
        clicked->Click();
    }
}

void UiInput::Update(float /*dt*/) {
    Engine& engine = GetEngine();
    // The roots are fetched anew at each update, so the hit tests see the current scene.
    events.Process(engine.GetInput(), engine.Roots());
}

}  // namespace lp
