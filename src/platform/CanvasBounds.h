#pragma once

#include "platform/Geometry.h"

namespace lp {

class Node;

// The canvas-space bounds of a rect given in the node's own frame (the box around its four
// transformed corners).
Rect CanvasBounds(const Node& node, Rect local);

}  // namespace lp
