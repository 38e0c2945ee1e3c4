#include "platform/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Text.h"

namespace lp {

Label::Label(const Label& other)
    : CloneableComponent<Label>(other),
      verticalAlign(other.verticalAlign),
      raycastTarget(other.raycastTarget),
      contrast(other.contrast),
      fit(other.fit),
      fitBox(other.fitBox),
      text(other.text),
      style(other.style),
      dirty(true) {}

void Label::SetText(std::string_view utf8) {
    if (text != utf8) {
        text.assign(utf8);  // in the storage it has: a word bar's text changes every frame
        Restyled();
    }
}

void Label::SetText(std::u16string_view utf16) {
    SetText(std::string_view(ToUtf8(utf16)));
}

std::string Label::PlainText() const {
    if (!style.richText) {
        return text;
    }
    std::string plain;
    for (const RichRun& run : ParseRichText(text)) {
        plain += run.text;
    }
    return plain;
}

void Label::SetFontSize(float size) {
    if (style.fontSize != size) {
        style.fontSize = size;
        dirty = true;
    }
}

void Label::SetColor(Color value) {
    if (style.color == value) {
        return;
    }
    style.color = value;
    // Colour is not measured: the layouts in hand take the new one unless the text has colour
    // tags (a fade or a highlight lays nothing out again).
    bool recoloured = laidKey >= 0.0f && layout.Recolour(value);
    for (size_t i = 0; recoloured && i < recentCount; ++i) {
        recoloured = recent[i].layout.Recolour(value);
    }
    if (!recoloured) {
        Restyled();
    }
}

void Label::UseContrastColor(bool on) {
    if (const auto next = contrast.Switch(on, style.color)) {
        SetColor(*next);
    }
}

void Label::SetAlpha(float alpha) {
    Color value = style.color;
    value.a = alpha;
    SetColor(value);
}

void Label::SetAlign(TextAlign align) {
    if (style.align != align) {
        style.align = align;
        Restyled();
    }
}

namespace {

bool Inside(Vec2 size, Vec2 area) {
    // Half a unit for the rounding of glyph metrics.
    constexpr float Slack = 0.5f;
    return (area.x <= 0.0f || size.x <= area.x + Slack) &&
           (area.y <= 0.0f || size.y <= area.y + Slack);
}

}  // namespace

Vec2 Label::FitArea() const {
    if (!fit) {
        return {};
    }
    const Vec2 nodeSize = HasNode() ? GetNode().size : Vec2{};
    return {fitBox.x > 0.0f ? fitBox.x : nodeSize.x, fitBox.y > 0.0f ? fitBox.y : nodeSize.y};
}

float Label::LayoutKey(Vec2 area) const {
    const bool fitted = fit && (area.x > 0.0f || area.y > 0.0f);
    return fitted ? style.fontSize : std::round(style.fontSize * style.sizeScale);
}

const TextLayout& Label::GetLayout() {
    const Vec2 area = FitArea();
    if (!dirty && area == laidArea) {
        return layout;
    }
    dirty = false;
    const float key = LayoutKey(area);
    if (key == laidKey && area == laidArea) {
        return layout;  // the font size moved within the same whole size
    }
    // The layout in hand becomes the most recent earlier one; one made before for this size
    // comes back.
    const auto end = recent.begin() + static_cast<std::ptrdiff_t>(recentCount);
    const auto found = std::find_if(recent.begin(), end, [&](const Laid& laid) {
        return laid.key == key && laid.area == area;
    });
    Laid current{laidKey, laidArea, fitScale, std::move(layout)};
    if (found != end) {
        Laid back = std::move(*found);
        std::move_backward(recent.begin(), found, found + 1);
        recent.front() = std::move(current);
        laidKey = back.key;
        laidArea = back.area;
        fitScale = back.fitScale;
        layout = std::move(back.layout);
        return layout;
    }
    if (current.key >= 0.0f) {
        // The layout that falls off the end lends its storage to the new one.
        TextLayout spare;
        if (recentCount == recent.size()) {
            spare = std::move(recent.back().layout);
        }
        recentCount = std::min(recentCount + 1, recent.size());
        std::move_backward(recent.begin(),
                           recent.begin() + static_cast<std::ptrdiff_t>(recentCount) - 1,
                           recent.begin() + static_cast<std::ptrdiff_t>(recentCount));
        recent.front() = std::move(current);
        layout = std::move(spare);
    } else {
        layout = std::move(current.layout);  // nothing earlier holds: laid out again in place
    }
    laidArea = area;
    laidKey = key;
    fitScale = 1.0f;
    TextStyle scaled = style;
    LayoutText(layout, text, scaled);
    // Font sizes are whole units: step down about one unit at a time.
    const float step = std::max(1.0f / std::max(style.fontSize, 1.0f), 0.02f);
    while (!Inside(layout.Size(), area) && fitScale - step >= MinFitScale - 1e-4f) {
        fitScale -= step;
        scaled.sizeScale = style.sizeScale * fitScale;
        LayoutText(layout, text, scaled);
    }
    return layout;
}

float Label::FitScale() {
    GetLayout();
    return fitScale;
}

bool Label::Fits() {
    return Inside(GetLayout().Size(), FitArea());
}

Vec2 Label::PreferredSize() {
    return GetLayout().Size();
}

Vec2 AlignedTopLeft(Vec2 box, Vec2 block, TextAlign alignX, VerticalAlign alignY) {
    float left = -block.x * 0.5f;
    switch (alignX) {
        case TextAlign::Left:
            left = -box.x * 0.5f;
            break;
        case TextAlign::Center:
            break;
        case TextAlign::Right:
            left = box.x * 0.5f - block.x;
            break;
    }
    float top = block.y * 0.5f;
    switch (alignY) {
        case VerticalAlign::Top:
            top = box.y * 0.5f;
            break;
        case VerticalAlign::Middle:
            break;
        case VerticalAlign::Bottom:
            top = -box.y * 0.5f + block.y;
            break;
    }
    return {left, top};
}

Vec2 Label::TextOrigin() {
    // A side of zero length centres the text on that axis.
    const Vec2 box = GetNode().size;
    return AlignedTopLeft(box, GetLayout().Size(), box.x > 0.0f ? style.align : TextAlign::Center,
                          box.y > 0.0f ? verticalAlign : VerticalAlign::Middle);
}

void Label::Draw(Canvas& canvas, const DrawContext& ctx) {
    if (text.empty() || ctx.alpha <= 0.0f) {
        return;
    }
    const TextLayout& laid = GetLayout();
    if (laid.Empty()) {
        return;
    }
    canvas.DrawText(ctx.world, laid, TextOrigin(), Color{1.0f, 1.0f, 1.0f, ctx.alpha});
}

}  // namespace lp
