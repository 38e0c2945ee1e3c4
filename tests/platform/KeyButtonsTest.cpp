#include <gtest/gtest.h>

#include <string>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/KeyButtons.h"

namespace lp {
namespace {

// A screen with a close button at the top and a panel (a full-screen backdrop and its own
// close and main buttons) that can be shown over it.
struct KeyScreen {
    KeyScreen() {
        screen = &engine.ScreenRoot().CreateChild("Screen");
        screen->localPosition = {360, 640};
        screen->size = {720, 1280};
        screenBack = AddButton(*screen, "ReturnButton", {-250, 560}, Key::Back);
        panel = &screen->CreateChild("Panel");
        panel->size = {720, 1280};
        panel->AddComponent<ImageView>();  // the backdrop takes every press under it
        panelBack = AddButton(*panel, "CloseButton", {250, 300}, Key::Back);
        panelEnter = AddButton(*panel, "OkButton", {0, -200}, Key::Enter);
        AddButton(*panel, "OtherButton", {0, -400}, std::nullopt);
        panel->SetActive(false);
    }

    Button* AddButton(Node& parent, const std::string& name, Vec2 at, std::optional<Key> key) {
        Node& node = parent.CreateChild(name);
        node.localPosition = at;
        node.size = {120, 80};
        node.AddComponent<ImageView>();
        Button& button = node.AddComponent<Button>();
        button.key = key;
        return &button;
    }

    KeyTarget Find(Key key) { return FindKeyButton(engine.Roots(), key); }

    Engine engine;
    Node* screen = nullptr;
    Node* panel = nullptr;
    Button* screenBack = nullptr;
    Button* panelBack = nullptr;
    Button* panelEnter = nullptr;
};

TEST(KeyButtons, AKeyPressesTheTopmostBoundButtonThatAPressWouldReach) {
    KeyScreen s;
    EXPECT_EQ(s.Find(Key::Back).button, s.screenBack);
    EXPECT_EQ(s.Find(Key::Enter).button, nullptr);
    EXPECT_FALSE(s.Find(Key::Enter).anyBound);

    // The panel's backdrop covers the screen's button: its own close button is the one.
    s.panel->SetActive(true);
    EXPECT_EQ(s.Find(Key::Back).button, s.panelBack);
    EXPECT_EQ(s.Find(Key::Enter).button, s.panelEnter);

    // A bound button that cannot take a press now does not pass the key to one beneath.
    s.panelBack->interactable = false;
    const KeyTarget blocked = s.Find(Key::Back);
    EXPECT_EQ(blocked.button, nullptr);
    EXPECT_TRUE(blocked.anyBound);
    s.panelBack->interactable = true;
    s.panelBack->GetNode().localPosition = {2000, 0};  // moved off the canvas
    EXPECT_EQ(s.Find(Key::Back).button, nullptr);
    EXPECT_TRUE(s.Find(Key::Back).anyBound);

    // Hidden buttons are not bound at all.
    s.panel->SetActive(false);
    s.screenBack->GetNode().SetActive(false);
    EXPECT_FALSE(s.Find(Key::Back).anyBound);
}

TEST(KeyButtons, KeyNamesCoverBothSpellings) {
    EXPECT_EQ(KeyFromName("back"), Key::Back);
    EXPECT_EQ(KeyFromName("escape"), Key::Back);
    EXPECT_EQ(KeyFromName("enter"), Key::Enter);
    EXPECT_EQ(KeyFromName("return"), Key::Enter);
    EXPECT_FALSE(KeyFromName("space"));
    EXPECT_FALSE(KeyFromName("Back"));
}

}  // namespace
}  // namespace lp
