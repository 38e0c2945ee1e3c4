/*
 * Shows the simulated ad network's state on screen and passes the player's choice back to it.
 * Awake builds the banner strip and the full-screen panel once, both hidden, and keeps weak
 * references to them. Update then polls the network each time it runs and brings visibility and
 * label text into line. The buttons change nothing on screen themselves: they tell the network,
 * and a later Update hides the panel once the network reports that no ad is showing.
 */
#include "app/AdStandIn.h"

#include "platform/Button.h"
#include "platform/Geometry.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/SimulatedAds.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

Label& AddText(Node& parent, const std::string& name, Vec2 position, const std::string& text,
               float fontSize, Color color) {
    Node& node = parent.CreateChild(name);
    node.localPosition = position;
    // The box height follows the font size with room to spare: a size of 72 gives a box 115.2
    // high.
    node.size = {640.0f, fontSize * 1.6f};
    Label& label = node.AddComponent<Label>(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlign(TextAlign::Center);
    return label;
}

Node& AddButton(Node& parent, const std::string& name, Vec2 position, const std::string& text,
                Color fill, std::function<void()> action) {
    Node& node = parent.CreateChild(name);
    node.localPosition = position;
    node.size = {300.0f, 110.0f};
    ImageView& image = node.AddComponent<ImageView>();
    // Without the registered sprite the button still works, with its image left as created and
    // tinted by the fill colour.
    if (const Sprite* rounded = SpriteRegistry::Instance().Find("RoundedButton")) {
        image.sprite = *rounded;
    }
    image.color = fill;
    node.AddComponent<Button>().AddListener(std::move(action));
    // The caption sits on a child node of the same size, so the text is centred over the button's
    // image.
    Node& caption = node.CreateChild("Label");
    caption.size = node.size;
    Label& label = caption.AddComponent<Label>(text);
    label.SetFontSize(44.0f);
    label.SetColor(Color::FromRgb(0xFFFFFF));
    label.SetAlign(TextAlign::Center);
    return node;
}

}  // namespace

void AdStandIn::Awake() {
    Node& root = GetNode();
    root.sortingOrder = AdStandInSortingOrder;
    // With the root at the middle of the canvas, the positions below are offsets from the centre.
    root.localPosition = {CanvasWidth * 0.5f, CanvasHeight * 0.5f};
    root.size = {CanvasWidth, CanvasHeight};

    // The banner: a strip along the bottom that lets presses through to the game.
    Node& strip = root.CreateChild("Banner");
    // The strip is 100 high and placed by its middle, so half of that, 50, above the canvas's
    // bottom edge makes it sit flush with the edge.
    strip.localPosition = {0.0f, -CanvasHeight * 0.5f + 50.0f};
    strip.size = {CanvasWidth, 100.0f};
    ImageView& stripImage = strip.AddComponent<ImageView>();
    stripImage.color = Color::FromRgb(0x303030);
    stripImage.raycastTarget = false;
    AddText(strip, "Label", {}, "Banner advertisement", 32.0f, Color::FromRgb(0xC0C0C0));
    strip.SetActive(false);
    banner = strip;

    // The full-screen ad: it blocks every press beneath it.
    Node& screen = root.CreateChild("Advertisement");
    screen.size = {CanvasWidth, CanvasHeight};
    screen.AddComponent<ImageView>().color = Color{0.05f, 0.05f, 0.08f, 0.94f};
    AddText(screen, "Title", {0.0f, 260.0f}, "Advertisement", 72.0f, Color::FromRgb(0xFFFFFF));
    // Left empty here because the text depends on the ad; Update fills it in.
    label = AddText(screen, "Label", {0.0f, 150.0f}, "", 40.0f, Color::FromRgb(0xD0D0D0));
    AddText(screen, "Hint", {0.0f, 60.0f}, "click to finish / close", 34.0f,
            Color::FromRgb(0x909090));
    // The action captures this component, so the button must not be pressed after the component is
    // gone. The buttons lie under the component's own node.
    AddButton(screen, "FinishButton", {-170.0f, -120.0f}, "Finish", Color::FromRgb(0x3C8D5A),
              [this] { ads.FinishShowing(); });
    AddButton(screen, "CloseButton", {170.0f, -120.0f}, "Close", Color::FromRgb(0x8D3C3C),
              [this] { ads.CloseEarly(); });
    screen.SetActive(false);
    panel = screen;
}

void AdStandIn::Update(float) {
    // The reference is weak: if the strip no longer exists, this part is skipped.
    if (Node* strip = banner.Get()) {
        if (strip->ActiveSelf() != ads.IsBannerVisible()) {
            strip->SetActive(ads.IsBannerVisible());
        }
    }
    if (Node* screen = panel.Get()) {
        const bool showing = ads.IsShowing();
        // The text is set before the panel is activated below, so a new ad does not appear under
        // the previous ad's label.
        if (showing) {
            if (Label* text = label.Get()) {
                const std::string current = ads.CurrentAdLabel();
                // Compared first so that an unchanged label is not set again on each update.
                if (text->Text() != current) {
                    text->SetText(std::string_view(current));
                }
            }
        }
        if (screen->ActiveSelf() != showing) {
            screen->SetActive(showing);
        }
    }
}

}  // namespace lp
