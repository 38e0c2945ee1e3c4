/*
 * Turns the fields of a layout entry into UI components. Each factory adds its component to the
 * node, then fills it from a FieldReader, with a fallback for fields the layout may leave out, and
 * reports bad values through Fail. RegisterUiComponentTypes passes the factories out under their
 * type names. The small readers at the top serve several of them: child lookup, alignment and the
 * optional contrast color.
 */
#include "platform/UiComponentTypes.h"

#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/GridLayout.h"
#include "platform/HitBox.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/RectMask.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"

namespace lp {

namespace {

// A descendant named by a field; an unknown name is an error.
Node* ChildField(Node& node, FieldReader& fields, std::string_view key, bool required) {
    const std::string path = fields.String(key);
    // An empty name is an error for a required child; otherwise it means the part is not used, and
    // the caller stores null.
    if (path.empty()) {
        if (required) {
            fields.Fail("'" + std::string(key) + "' must name a child node");
        }
        return nullptr;
    }
    // The lookup happens at once, so the named child must already be under the node when the
    // factory runs.
    Node* child = node.Find(path);
    if (child == nullptr) {
        fields.Fail("'" + std::string(key) + "': no child '" + path + "'");
    }
    return child;
}

// Choice yields an index into the list, which is cast straight to the enum: "center" is index 1
// and becomes the TextAlign whose value is 1. The names must therefore stay in the order of the
// enumerators.
TextAlign ReadAlign(FieldReader& fields, std::string_view key, TextAlign fallback) {
    return static_cast<TextAlign>(
        fields.Choice(key, {"left", "center", "right"}, static_cast<int>(fallback)));
}

VerticalAlign ReadVerticalAlign(FieldReader& fields, std::string_view key, VerticalAlign fallback) {
    return static_cast<VerticalAlign>(
        fields.Choice(key, {"top", "middle", "bottom"}, static_cast<int>(fallback)));
}

// The optional "contrastColor" of images and labels.
std::optional<Color> ContrastColorField(FieldReader& fields) {
    // Tested first so that an absent field gives no color at all, which differs from a default
    // Color.
    if (!fields.Has("contrastColor")) {
        return std::nullopt;
    }
    return fields.ColorValue("contrastColor", Color{});
}

void MakeImage(Node& node, FieldReader& fields) {
    auto& image = node.AddComponent<ImageView>();
    image.sprite = fields.SpriteValue("sprite");
    image.color = fields.ColorValue("color", image.color);
    image.contrast.color = ContrastColorField(fields);
    // Cast by index as in ReadAlign: the four names must follow the order of FillMethod, and an
    // absent field gives the first.
    image.fillMethod = static_cast<FillMethod>(
        fields.Choice("fillMethod", {"Simple", "Horizontal", "Vertical", "Radial360"}, 0));
    image.SetFillAmount(fields.Float("fillAmount", 1.0f));
    image.raycastTarget = fields.Bool("raycastTarget", true);
    if (fields.Bool("nativeSize", false)) {
        image.SetNativeSize();
    }
}

void MakeLabel(Node& node, FieldReader& fields) {
    auto& label = node.AddComponent<Label>();
    label.SetText(std::string_view(fields.String("text")));
    // A reference into the label, so the assignments below change its style in place.
    TextStyle& style = label.MutableStyle();
    style.fontSize = fields.Float("fontSize", style.fontSize);
    style.color = fields.ColorValue("color", style.color);
    label.contrast.color = ContrastColorField(fields);
    style.align = ReadAlign(fields, "align", TextAlign::Center);
    style.maxWidth = fields.Float("maxWidth", 0.0f);
    style.lineSpacing = fields.Float("lineSpacing", 1.0f);
    style.bold = fields.Bool("bold", false);
    style.richText = fields.Bool("richText", true);
    label.verticalAlign = ReadVerticalAlign(fields, "verticalAlign", VerticalAlign::Middle);
    // Off by default, unlike an image's: a label lets presses reach what lies behind it unless the
    // layout asks otherwise.
    label.raycastTarget = fields.Bool("raycastTarget", false);
    label.fitBox = fields.Vector("fitBox", label.fitBox);
    label.fit = fields.Bool("fit", label.fit);
    // Checked on the final value, so it covers the label's own default as well as a size from the
    // layout.
    if (style.fontSize <= 0.0f) {
        fields.Fail("'fontSize' must be above 0");
    }
}

void MakeAlphaGroup(Node& node, FieldReader& fields) {
    auto& group = node.AddComponent<AlphaGroup>();
    group.alpha = fields.Float("alpha", 1.0f);
    group.interactable = fields.Bool("interactable", true);
    group.blocksRaycasts = fields.Bool("blocksRaycasts", true);
}

void MakeHitBox(Node& node, FieldReader& fields) {
    auto& box = node.AddComponent<HitBox>(fields.String("tag"));
    // Without the field the box keeps the rect it was constructed with, rather than being given an
    // empty one.
    if (fields.Has("rect")) {
        box.rect = fields.RectValue("rect", {});
    }
}

void MakeSlider(Node& node, FieldReader& fields) {
    auto& slider = node.AddComponent<Slider>();
    slider.wholeNumbers = fields.Bool("wholeNumbers", false);
    slider.interactable = fields.Bool("interactable", true);
    slider.trackColor = fields.ColorValue("trackColor", slider.trackColor);
    slider.fillColor = fields.ColorValue("fillColor", slider.fillColor);
    slider.fill = ChildField(node, fields, "fill", false);
    slider.handle = ChildField(node, fields, "handle", false);
    const float minimum = fields.Float("min", 0.0f);
    const float maximum = fields.Float("max", 1.0f);
    // Written as a negation so that NaN fails too, along with equal bounds: min 1 and max 1 is
    // rejected.
    if (!(maximum > minimum)) {
        fields.Fail("'max' must be above 'min'");
    }
    // The range goes in before the value, whose fallback is the minimum: with min 2, max 5 and no
    // value, the slider is handed 2.
    slider.SetRange(minimum, maximum);
    slider.SetValueWithoutNotify(fields.Float("value", minimum));
}

void MakeGridLayout(Node& node, FieldReader& fields) {
    auto& grid = node.AddComponent<GridLayout>();
    grid.cellSize = fields.Vector("cellSize", grid.cellSize);
    grid.spacing = fields.Vector("spacing", grid.spacing, true);
    grid.columns = fields.Int("columns", 0);
    grid.rows = fields.Int("rows", 0);
    grid.alignX = ReadAlign(fields, "alignX", TextAlign::Left);
    grid.alignY = ReadVerticalAlign(fields, "alignY", VerticalAlign::Top);
    grid.fitContent = fields.Bool("fitContent", false);
    // Zero is the fallback for both counts and is accepted; a negative count is an error.
    if (grid.columns < 0 || grid.rows < 0) {
        fields.Fail("'columns' and 'rows' must not be negative");
    }
    if (grid.cellSize.x <= 0.0f || grid.cellSize.y <= 0.0f) {
        fields.Fail("'cellSize' must be above 0");
    }
}

void MakeScrollView(Node& node, FieldReader& fields) {
    auto& view = node.AddComponent<ScrollView>();
    // The one required child among these widgets: leaving out "content" is an error, while a
    // slider may lack its fill or handle.
    view.content = ChildField(node, fields, "content", true);
    view.horizontal = fields.Bool("horizontal", true);
    view.inertia = fields.Bool("inertia", true);
    view.decelerationRate = fields.Float("decelerationRate", view.decelerationRate);
    view.clip = fields.Bool("clip", true);
}

void MakeButton(Node& node, FieldReader& fields) {
    auto& button = node.AddComponent<Button>();
    button.interactable = fields.Bool("interactable", true);
    button.pressScale = fields.Float("pressScale", button.pressScale);
    button.disabledAlpha = fields.Float("disabledAlpha", button.disabledAlpha);
    // The cases are positions in the list, so reordering the names means renumbering them. "none"
    // is 0 and falls to the default, which leaves the button's own key as it was.
    switch (fields.Choice("key", {"none", "back", "enter"}, 0)) {
        case 1:
            button.key = Key::Back;
            break;
        case 2:
            button.key = Key::Enter;
            break;
        default:
            break;
    }
}

}  // namespace

void RegisterUiComponentTypes(const std::function<void(std::string, ComponentFactory)>& add) {
    add("Image", MakeImage);
    add("Label", MakeLabel);
    add("AlphaGroup", MakeAlphaGroup);
    add("HitBox", MakeHitBox);
    add("Slider", MakeSlider);
    add("GridLayout", MakeGridLayout);
    add("ScrollView", MakeScrollView);
    add("Button", MakeButton);
    // Takes no settings, so its reader is ignored.
    add("RectMask", [](Node& node, FieldReader&) { node.AddComponent<RectMask>(); });
}

}  // namespace lp
