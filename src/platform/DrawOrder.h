#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Node.h"

namespace lp::detail {

// A layered node (sortingOrder set) put off until the normal tree is done, with the context its
// parent handed down.
struct DeferredDraw {
    Node* node;
    DrawContext parentContext;
    uint64_t sequence;
};

// Visits the active nodes of roots in draw order: each tree depth first in sibling order, roots
// in order, then the layered nodes in ascending sortingOrder (ties in the order met), each with
// its own subtree (where nested layered nodes are put off again). enter(node, ctx) gets the
// node's context (ctx.world is its world transform) and may change it for the node's children;
// leave(node) follows the children. Roots' own sortingOrder is ignored.
template <class Enter, class Leave>
class DrawOrderWalk {
public:
    DrawOrderWalk(std::vector<DeferredDraw>& deferredScratch, Enter& enterFn, Leave& leaveFn)
        : deferred(deferredScratch), enter(enterFn), leave(leaveFn) {}

    void Run(std::span<Node* const> roots) {
        deferred.clear();
        for (Node* root : roots) {
            if (root != nullptr) {
                Visit(*root, DrawContext{}, true);
            }
        }
        while (!deferred.empty()) {
            size_t best = 0;
            for (size_t i = 1; i < deferred.size(); ++i) {
                const int order = *deferred[i].node->sortingOrder;
                const int bestOrder = *deferred[best].node->sortingOrder;
                if (order < bestOrder ||
                    (order == bestOrder && deferred[i].sequence < deferred[best].sequence)) {
                    best = i;
                }
            }
            const DeferredDraw next = deferred[best];
            deferred.erase(deferred.begin() + static_cast<std::ptrdiff_t>(best));
            Visit(*next.node, next.parentContext, true);
        }
    }

private:
    void Visit(Node& node, const DrawContext& parentContext, bool top) {
        if (node.IsDestroyed() || !node.ActiveSelf()) {
            return;
        }
        if (!top && node.sortingOrder) {
            deferred.push_back({&node, parentContext, nextSequence++});
            return;
        }
        DrawContext ctx = parentContext;
        ctx.world = parentContext.world * node.LocalTransform();
        enter(node, ctx);
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            Visit(node.Child(i), ctx, false);
        }
        leave(node);
    }

    std::vector<DeferredDraw>& deferred;
    Enter& enter;
    Leave& leave;
    uint64_t nextSequence = 0;
};

template <class Enter, class Leave>
void WalkDrawOrder(std::span<Node* const> roots, std::vector<DeferredDraw>& deferredScratch,
                   Enter enter, Leave leave) {
    DrawOrderWalk<Enter, Leave>(deferredScratch, enter, leave).Run(roots);
}

}  // namespace lp::detail
