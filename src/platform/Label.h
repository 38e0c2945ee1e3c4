#pragma once

#include <array>

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/ContrastColor.h"
#include "platform/RichText.h"

namespace lp {

enum class VerticalAlign { Top, Middle, Bottom };

// Top-left corner of a block of `block` size aligned inside a box of `box` size centred on the
// origin (y up). Labels and grid layouts place their content with it.
Vec2 AlignedTopLeft(Vec2 box, Vec2 block, TextAlign alignX, VerticalAlign alignY);

// A text label: UTF-8 or UTF-16 text with the <size=N> and <color=#RRGGBB> tags, laid out with
// its style and aligned inside the node's rect (a node of size 0 centres the text on its
// position). The layout is redone only when the text or the style changes.
class Label : public CloneableComponent<Label> {
public:
    static constexpr const char* TypeName = "Label";

    Label() = default;
    explicit Label(std::string text) : text(std::move(text)) {}
    Label(const Label& other);
    Label& operator=(const Label&) = delete;

    void SetText(std::string_view utf8);
    void SetText(std::u16string_view utf16);
    const std::string& Text() const { return text; }  // as set, tags included
    std::string PlainText() const;                    // tags removed

    // The style; call MarkDirty after changing it through MutableStyle.
    const TextStyle& Style() const { return style; }
    TextStyle& MutableStyle() {
        Restyled();
        return style;
    }
    void MarkDirty() { Restyled(); }
    void SetFontSize(float size);
    void SetColor(Color value);
    Color GetColor() const { return style.color; }
    void SetAlpha(float alpha);
    float Alpha() const { return style.color.a; }
    void SetAlign(TextAlign align);

    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool raycastTarget = false;
    ContrastColor contrast;
    // Switches to the contrast colour (on) or back (off); without one nothing changes.
    void UseContrastColor(bool on);

    // Keeping the text inside its box: a text that would overflow it is laid out in the
    // largest smaller size that fits (sizes scale together, <size=N> tags included), never
    // below MinFitScale of the style's size. The box is fitBox where a side of it is set, else
    // the node's size; a side of zero length does not limit. The style's font size stays as
    // set, so the same label grows back for a shorter text.
    static constexpr float MinFitScale = 0.5f;
    bool fit = true;
    Vec2 fitBox{};
    Vec2 FitArea() const;
    // The scale the text is laid out in now (1 when it fits as set).
    float FitScale();
    // Whether the text as laid out now lies inside the box.
    bool Fits();

    // The measured size of the text as laid out now (canvas units).
    Vec2 PreferredSize();
    const TextLayout& GetLayout();
    // Where the layout's top-left corner goes in the node's frame.
    Vec2 TextOrigin();

    void Draw(Canvas& canvas, const DrawContext& ctx) override;

private:
    // A layout of this text and style at one font size (a size tween goes back and forth
    // between a few).
    struct Laid {
        float key = 0.0f;
        Vec2 area{};
        float fitScale = 1.0f;
        TextLayout layout;
    };
    // The text or a style member other than the font size changed: no earlier layout holds.
    void Restyled() {
        dirty = true;
        laidKey = -1.0f;
        recentCount = 0;
    }
    // What the layout depends on of the font size: the whole canvas size the fonts open at,
    // unless the text is fitted into a box (then the size itself).
    float LayoutKey(Vec2 area) const;

    std::string text;
    TextStyle style;
    TextLayout layout;
    bool dirty = true;
    Vec2 laidArea{};
    float laidKey = -1.0f;
    float fitScale = 1.0f;
    std::array<Laid, 3> recent;  // earlier layouts at other font sizes, most recent first
    size_t recentCount = 0;
};

}  // namespace lp
