#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace lp {

class Node;
namespace detail {
struct DeferredDraw;
}

// A tagged area of its node that the pointer can hit. The area is the node's rect unless rect is
// set (in the node's own frame).
class HitBox : public CloneableComponent<HitBox> {
public:
    HitBox() = default;
    explicit HitBox(std::string tagValue) : tag(std::move(tagValue)) {}

    std::string tag;
    std::optional<Rect> rect;

    Rect Area() const;
};

// Hit boxes of active nodes under point (canvas units), topmost first: the reverse of the draw
// order, so layered (sortingOrder) nodes come before the normal tree and later roots before
// earlier ones. Destroyed and inactive nodes are skipped.
std::vector<HitBox*> HitTestAll(std::span<Node* const> roots, Vec2 point);
// The same into hits (emptied first), with deferredScratch for the walk's layered nodes: no
// allocation once both vectors have grown to what a screen needs.
void HitTestAll(std::span<Node* const> roots, Vec2 point, std::vector<HitBox*>& hits,
                std::vector<detail::DeferredDraw>& deferredScratch);
// The topmost hit box under point with that tag (any tag when empty), or null.
HitBox* HitTestFirst(std::span<Node* const> roots, Vec2 point, std::string_view tag = {});

}  // namespace lp
