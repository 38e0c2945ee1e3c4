#pragma once

#include "platform/Component.h"

namespace lp {

class Node;

// Multiplies the alpha of its node and everything below it. interactable false makes buttons and
// sliders below ignore presses (they still block what lies beneath); blocksRaycasts false makes
// the subtree transparent to presses altogether.
class AlphaGroup : public CloneableComponent<AlphaGroup> {
public:
    static constexpr const char* TypeName = "AlphaGroup";

    AlphaGroup() = default;
    explicit AlphaGroup(float value) : alpha(value) {}

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void SetAlpha(float value) { alpha = value; }
    float Alpha() const { return alpha; }

    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
};

// False when an alpha group at or above node is not interactable.
bool GroupsAllowInteraction(const Node& node);

}  // namespace lp
