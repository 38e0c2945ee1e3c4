#pragma once

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/ContrastColor.h"
#include "platform/Geometry.h"

namespace lp {

// Draws a sprite over its node's rect, tinted by color and cut by the fill amount. Without a
// sprite it fills the rect with the colour (backdrops, bars). A raycast target blocks presses
// on whatever lies beneath it.
class ImageView : public CloneableComponent<ImageView> {
public:
    static constexpr const char* TypeName = "Image";

    ImageView() = default;
    explicit ImageView(Sprite value) : sprite(value) {}

    Sprite sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    FillMethod fillMethod = FillMethod::Simple;
    float fillAmount = 1.0f;  // 0..1, used unless fillMethod is Simple
    bool raycastTarget = true;
    ContrastColor contrast;

    // Switches to the contrast colour (on) or back (off); without one nothing changes.
    void UseContrastColor(bool on) {
        if (const auto next = contrast.Switch(on, color)) {
            color = *next;
        }
    }

    void SetSprite(const Sprite& value) { sprite = value; }
    void SetAlpha(float alpha) { color.a = alpha; }
    float Alpha() const { return color.a; }
    void SetFillAmount(float value);
    // Gives the node the sprite's natural size.
    void SetNativeSize();

    void Draw(Canvas& canvas, const DrawContext& ctx) override;
};

}  // namespace lp
