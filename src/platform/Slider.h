#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

// A horizontal value bar from minValue to maxValue. With a fill child (an Image) the slider
// sets its horizontal fill amount; with a handle child it moves it along the bar; with neither
// it draws a track and a fill itself. When interactable, pressing or dragging on it sets the
// value from the pointer's x.
class Slider : public CloneableComponent<Slider> {
public:
    static constexpr const char* TypeName = "Slider";

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    NodeRef fill;    // child whose Image shows the filled part
    NodeRef handle;  // child moved to the value's place
    Color trackColor = Color::FromRgb(0x303030, 0.6f);
    Color fillColor = Color::FromRgb(0xFFFFFF);

    float Value() const { return value; }
    // Clamped to [minValue, maxValue]; listeners run when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // Sets the range and clamps the value into it (without notifying).
    void SetRange(float minimum, float maximum);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    std::vector<std::function<void(float)>> onValueChanged;
    void AddListener(std::function<void(float)> listener) {
        onValueChanged.push_back(std::move(listener));
    }

    // Sets the value from a pointer position in canvas units.
    void SetFromPointer(Vec2 world);
    // Puts the fill and handle children where the value says.
    void Sync();

    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
    void Draw(Canvas& canvas, const DrawContext& ctx) override;
    void OnCloned(const CloneMap& map) override;

private:
    float Clamp(float v) const;
    float value = 0.0f;
};

}  // namespace lp
