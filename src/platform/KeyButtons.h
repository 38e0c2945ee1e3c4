#pragma once

#include <span>

#include "platform/KeyPress.h"

namespace lp {

class Button;
class Node;

// Which button a key presses. A Button bound to a key (its `key`) is pressed by it while a press
// at its centre would reach it: it is active and interactable, its centre is on the canvas and
// nothing above it takes the point. Among several, the one drawn last wins.
struct KeyTarget {
    Button* button = nullptr;  // null when no bound button can be pressed now
    bool anyBound = false;     // whether any active button is bound to the key
};

KeyTarget FindKeyButton(std::span<Node* const> roots, Key key);

}  // namespace lp
