/*
 * Finds the hit boxes under a point by walking the nodes in draw order and testing the point in
 * each node's own frame. The hits are gathered back to front and reversed at the end, and
 * HitTestFirst picks from that list by tag.
 */
#include "platform/HitBox.h"

#include <algorithm>

#include "platform/DrawOrder.h"
#include "platform/Node.h"

namespace lp {

Rect HitBox::Area() const {
    return rect ? *rect : GetNode().LocalRect();
}

std::vector<HitBox*> HitTestAll(std::span<Node* const> roots, Vec2 point) {
    std::vector<HitBox*> hits;
    std::vector<detail::DeferredDraw> deferred;
    HitTestAll(roots, point, hits, deferred);
    return hits;
}

void HitTestAll(std::span<Node* const> roots, Vec2 point, std::vector<HitBox*>& hits,
                std::vector<detail::DeferredDraw>& deferred) {
    hits.clear();
    detail::WalkDrawOrder(
        roots, deferred,
        [&](Node& node, DrawContext& ctx) {
            bool inverted = false;
            Vec2 local;
            for (size_t i = 0; i < node.ComponentCount(); ++i) {
                auto* box = dynamic_cast<HitBox*>(&node.ComponentAt(i));
                if (box == nullptr) {
                    continue;
                }
                if (!inverted) {
                    // The inverse is worked out once per node, and only for nodes that carry a hit
                    // box.
                    local = ctx.world.Inverse().Apply(point);
                    inverted = true;
                }
                if (box->Area().Contains(local)) {
                    hits.push_back(box);
                }
            }
        },
        [](Node&) {});
    // This also reverses boxes on the same node, so a later component comes before an earlier one.
    std::reverse(hits.begin(), hits.end());
}

HitBox* HitTestFirst(std::span<Node* const> roots, Vec2 point, std::string_view tag) {
    for (HitBox* box : HitTestAll(roots, point)) {
        if (tag.empty() || box->tag == tag) {
            return box;
        }
    }
    return nullptr;
}

}  // namespace lp
