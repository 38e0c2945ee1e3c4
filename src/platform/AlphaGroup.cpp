/*
 * Fades a subtree as it is drawn, and finds whether a node may be interacted with by climbing its
 * parents.
 */
#include "platform/AlphaGroup.h"

#include "platform/Node.h"

namespace lp {

void AlphaGroup::PreChildren(Canvas& /*canvas*/, DrawContext& ctx) {
    ctx.alpha *= alpha;
}

bool GroupsAllowInteraction(const Node& node) {
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        // An interactable group nearer the node cannot override a blocking ancestor.
        if (const auto* group = at->GetComponent<AlphaGroup>(); group && !group->interactable) {
            return false;
        }
    }
    return true;
}

}  // namespace lp
