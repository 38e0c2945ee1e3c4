#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/KeyPress.h"

namespace lp {

// Takes presses: a press and a release on the same button, through the UI raycast (UiInput),
// runs its onClick actions in order. While held under the pointer it is drawn at pressScale;
// when not interactable it ignores presses and is drawn at disabledAlpha.
class Button : public CloneableComponent<Button> {
public:
    static constexpr const char* TypeName = "Button";

    bool interactable = true;
    float pressScale = 0.95f;
    float disabledAlpha = 0.5f;
    // The key that presses it too (platform/KeyButtons.h), if any.
    std::optional<Key> key;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> action) { onClick.push_back(std::move(action)); }
    void RemoveAllListeners() { onClick.clear(); }
    // Runs the actions now (what a click does). Empty actions are skipped.
    void Click();
    // True when interactable and no alpha group above forbids interaction.
    bool IsInteractable() const;

    bool IsPressed() const { return pressed; }
    void SetPressed(bool value) { pressed = value; }

    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
    void OnDisable() override { pressed = false; }

private:
    bool pressed = false;
};

}  // namespace lp
