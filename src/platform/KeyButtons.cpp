/*
 * Finds the button a key should press, by the test a pointer press would have to pass.
 * FindKeyButton gathers the bound buttons in draw order, then tries them from the last and takes
 * the first that is on the canvas, interactable and not covered.
 */
#include "platform/KeyButtons.h"

#include <vector>

#include "platform/Button.h"
#include "platform/Node.h"
#include "platform/UiInput.h"

namespace lp {

std::optional<Key> KeyFromName(std::string_view name) {
    if (name == "back" || name == "escape") {
        return Key::Back;
    }
    if (name == "enter" || name == "return") {
        return Key::Enter;
    }
    return std::nullopt;
}

namespace {

// Active buttons bound to key, depth first in draw order.
void CollectBound(Node& node, Key key, std::vector<Button*>& out) {
    // Returning here skips the children too, so buttons under an inactive node are not found.
    if (node.IsDestroyed() || !node.ActiveSelf()) {
        return;
    }
    if (Button* button = node.GetComponent<Button>(); button != nullptr && button->key == key) {
        out.push_back(button);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectBound(node.Child(i), key, out);
    }
}

// The button a press at the node's hit would go to: the nearest at or above it.
Button* PressedBy(Node* hit) {
    for (Node* node = hit; node != nullptr; node = node->Parent()) {
        if (Button* button = node->GetComponent<Button>()) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

KeyTarget FindKeyButton(std::span<Node* const> roots, Key key) {
    std::vector<Button*> bound;
    for (Node* root : roots) {
        CollectBound(*root, key, bound);
    }
    KeyTarget target;
    // Set before the tests below, so the caller can tell a key whose buttons are all out of reach
    // from one bound to none.
    target.anyBound = !bound.empty();
    // Backwards, because what is drawn later lies on top.
    for (auto it = bound.rbegin(); it != bound.rend(); ++it) {
        Button* button = *it;
        const Vec2 centre = button->GetNode().WorldPosition();
        const bool onCanvas = centre.x >= 0.0f && centre.x <= CanvasWidth && centre.y >= 0.0f &&
                              centre.y <= CanvasHeight;
        // The ray may hit a child such as a label, so PressedBy climbs to its button before
        // comparing. Anything else that catches the ray rules this button out.
        if (onCanvas && button->IsInteractable() && PressedBy(RaycastUi(roots, centre)) == button) {
            target.button = button;
            break;
        }
    }
    return target;
}

}  // namespace lp
