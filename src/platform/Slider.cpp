/*
 * Keeps one value inside a range and shows it through a fill image, a handle node, or a plain
 * drawn bar when neither is set. Input from a pointer becomes a share from 0 to 1, then a value,
 * and passes through Clamp before Sync updates the children. Listeners hear only of changes made
 * through SetValue.
 */
#include "platform/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ImageView.h"

namespace lp {

float Slider::Clamp(float v) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // std::clamp would let NaN through, so NaN and both infinities fall back to the lower limit.
    if (!std::isfinite(v)) {
        v = low;
    }
    v = std::clamp(v, low, high);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float newValue) {
    const float clamped = Clamp(newValue);
    if (clamped == value) {
        return;
    }
    value = clamped;
    // The children are updated first, so listeners already see them at the new value.
    Sync();
    const auto listeners = onValueChanged;  // a listener may change the list
    for (const auto& listener : listeners) {
        if (listener) {
            listener(value);
        }
    }
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Clamp(newValue);
    Sync();
}

void Slider::SetRange(float minimum, float maximum) {
    minValue = minimum;
    maxValue = maximum;
    // Fits the current value into the new range without telling the listeners.
    SetValueWithoutNotify(value);
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    // An empty range would divide by zero, so it reads as the start of the track.
    if (std::fabs(span) < 1e-9f) {
        return 0.0f;
    }
    // Also works with reversed limits: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromPointer(Vec2 world) {
    const Node& node = GetNode();
    const float width = node.size.x;
    if (width <= 0.0f) {
        return;
    }
    const Vec2 local = node.WorldToLocal(world);
    // Local x runs from the node's centre: with a width of 200, x = 50 gives 150 / 200 = 0.75.
    SetNormalizedValue((local.x + width * 0.5f) / width);
}

void Slider::Sync() {
    if (Node* fillNode = fill.Get()) {
        if (auto* image = fillNode->GetComponent<ImageView>()) {
            image->fillMethod = FillMethod::Horizontal;
            image->fillAmount = NormalizedValue();
        }
    }
    if (Node* handleNode = handle.Get()) {
        const Node& node = GetNode();
        // The reverse of the pointer sum: 0.75 of a width of 200 puts the handle at x = 50.
        const float x = -node.size.x * 0.5f + NormalizedValue() * node.size.x;
        handleNode->SetWorldPosition(node.LocalToWorld({x, 0.0f}));
    }
}

void Slider::PreChildren(Canvas& /*canvas*/, DrawContext& /*ctx*/) {
    // Repeated before the children draw, so the handle also follows a node resized since the value
    // last changed.
    Sync();
}

void Slider::Draw(Canvas& canvas, const DrawContext& ctx) {
    if (fill || handle) {
        return;  // the children show the value
    }
    const Rect rect = GetNode().LocalRect();
    const float radius = std::min(rect.w, rect.h) * 0.5f;
    Color track = trackColor;
    track.a *= ctx.alpha;
    canvas.FillRoundedRect(ctx.world, rect, radius, track);
    const float t = NormalizedValue();
    if (t > 0.0f) {
        Color filled = fillColor;
        filled.a *= ctx.alpha;
        canvas.FillRoundedRect(ctx.world, {rect.x, rect.y, rect.w * t, rect.h}, radius, filled);
    }
}

void Slider::OnCloned(const CloneMap& map) {
    // Points the copy at its own fill and handle as the clone map gives them, rather than those of
    // the source.
    fill = map.Map(fill.Get());
    handle = map.Map(handle.Get());
}

}  // namespace lp
