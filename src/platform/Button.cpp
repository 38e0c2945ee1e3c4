#include "platform/Button.h"

#include "platform/AlphaGroup.h"
#include "platform/Node.h"

namespace lp {

void Button::Click() {
    const auto actions = onClick;  // an action may change the list or destroy the button
    for (const auto& action : actions) {
        if (action) {
            action();
        }
    }
}

bool Button::IsInteractable() const {
    return interactable && GroupsAllowInteraction(GetNode());
}

void Button::PreChildren(Canvas& /*canvas*/, DrawContext& ctx) {
    if (pressed && pressScale != 1.0f) {
        ctx.world = ctx.world * Affine2::FromTrs({}, 0.0f, {pressScale, pressScale});
    }
    if (!interactable) {
        ctx.alpha *= disabledAlpha;
    }
}

}  // namespace lp
