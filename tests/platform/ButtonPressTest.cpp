/*
 * Drives button presses from raw pointer events to listener calls on a headless engine, and checks
 * which of them count as clicks. ButtonScreen builds one screen and counts clicks in a listener;
 * each of Down, Move and Up runs one whole engine frame, so a Tap takes two. The fixture tests
 * start from one such screen, while the table test builds a fresh one for each case so that no
 * case sees another's changes. Node pointers stay usable only until a test destroys the node
 * behind them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/UiInput.h"

namespace lp {
namespace {

// A screen with one button in the middle of the canvas, pressed through the engine's real
// pointer path: events -> Input -> UiInput -> raycast -> Button.
struct ButtonScreen {
    ButtonScreen() {
        engine.PersistentRoot().CreateChild("EventSystem").AddComponent<UiInput>();
        screen = &engine.ScreenRoot().CreateChild("Screen");
        // The button is left at its parent's centre, so with its size of 200 by 100 it covers x
        // 260 to 460 and y 590 to 690.
        screen->localPosition = {360, 640};
        screen->size = {720, 1280};
        buttonNode = &screen->CreateChild("Button");
        buttonNode->size = {200, 100};
        buttonNode->AddComponent<ImageView>();
        button = &buttonNode->AddComponent<Button>();
        // The listener holds this, so a ButtonScreen has to stay at the address where it was
        // built.
        button->AddListener([this] { ++clicks; });
        engine.RunHeadlessFrame({}, nullptr);
    }

    void Frame(std::vector<PointerEvent> events = {}) { engine.RunHeadlessFrame(events, nullptr); }
    void Down(Vec2 at) { Frame({{PointerEvent::Type::Down, at}}); }
    void Move(Vec2 at) { Frame({{PointerEvent::Type::Move, at}}); }
    // The Move comes first, in the same frame, so the pointer is already at the release point when
    // the button goes up. Down(Centre) followed by Up({360, 200}) is therefore a drag off the
    // button.
    void Up(Vec2 at) { Frame({{PointerEvent::Type::Move, at}, {PointerEvent::Type::Up, at}}); }
    void Tap(Vec2 at) {
        Down(at);
        Up(at);
    }

    Engine engine;
    Node* screen = nullptr;
    Node* buttonNode = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    static constexpr Vec2 Centre{360, 640};
};

class ButtonPressTest : public ::testing::Test, protected ButtonScreen {};

TEST_F(ButtonPressTest, PressAndReleaseOnTheButtonClicksOnce) {
    Down(Centre);
    EXPECT_EQ(clicks, 0);  // a click needs the release
    EXPECT_TRUE(button->IsPressed());
    Up(Centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonPressTest, PressHandlesBothEventsInOneFrame) {
    // No Move and no frame lies between press and release here. The empty frame that follows would
    // show a click that was late or counted twice.
    Frame({{PointerEvent::Type::Down, Centre}, {PointerEvent::Type::Up, Centre}});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonPress, CasesThatTakeNoClick) {
    constexpr Vec2 centre = ButtonScreen::Centre;
    // 440 units from the centre in y, far beyond the button's half height of 50.
    const Vec2 outside{360, 200};
    struct Case {
        const char* name;
        std::function<void(ButtonScreen&)> setUp;
        Vec2 down;
        Vec2 up;
    };
    const Case cases[] = {
        {"released outside", [](ButtonScreen&) {}, centre, outside},
        {"pressed outside, released on it", [](ButtonScreen&) {}, outside, centre},
        {"inactive", [](ButtonScreen& t) { t.buttonNode->SetActive(false); }, centre, centre},
        {"parent inactive", [](ButtonScreen& t) { t.screen->SetActive(false); }, centre, centre},
        {"not interactable", [](ButtonScreen& t) { t.button->interactable = false; }, centre,
         centre},
        {"group not interactable",
         [](ButtonScreen& t) { t.screen->AddComponent<AlphaGroup>().interactable = false; }, centre,
         centre},
        {"full-screen panel above",
         [](ButtonScreen& t) {
             // Created after the button, so it is the later sibling and lies above it; its image
             // then takes the press.
             Node& panel = t.screen->CreateChild("Panel");
             panel.size = {720, 1280};
             panel.AddComponent<ImageView>();
         },
         centre, centre},
        {"layered image drawn above",
         [](ButtonScreen& t) {
             // First in the tree, but its sortingOrder draws it after everything else.
             Node& cover = t.screen->CreateChild("Cover");
             cover.size = {300, 300};
             cover.sortingOrder = 1;
             cover.AddComponent<ImageView>();
             cover.SetAsFirstSibling();
         },
         centre, centre},
        {"persistent root drawn above",
         [](ButtonScreen& t) {
             // This node has no screen as its parent, so it needs the centre as its own position
             // to cover the button.
             Node& overlay = t.engine.PersistentRoot().CreateChild("Overlay");
             overlay.localPosition = ButtonScreen::Centre;
             overlay.size = {720, 1280};
             overlay.AddComponent<ImageView>();
         },
         centre, centre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScreen t;
        c.setUp(t);
        // One frame passes between the change and the press, so each case tests a settled scene
        // and not a change made in mid-press.
        t.Frame();
        t.Down(c.down);
        t.Up(c.up);
        t.Frame();
        EXPECT_EQ(t.clicks, 0);
    }
}

TEST_F(ButtonPressTest, ADestroyedButtonTakesNoRelease) {
    Down(Centre);
    // The node goes while its press is still held. After this line buttonNode must not be used
    // again.
    buttonNode->Destroy();
    Up(Centre);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonPressTest, PanelsThatLetPressesThroughAndPanelsHidden) {
    Node& panel = screen->CreateChild("Panel");
    panel.size = {720, 1280};
    panel.AddComponent<ImageView>();
    auto& group = panel.AddComponent<AlphaGroup>();
    // The panel covers the button throughout; only the group's flag changes. With it off the press
    // falls through and counts, with it on the panel keeps the press and the count stays at 1.
    group.blocksRaycasts = false;
    Tap(Centre);
    EXPECT_EQ(clicks, 1);

    group.blocksRaycasts = true;
    Tap(Centre);
    EXPECT_EQ(clicks, 1);

    panel.SetActive(false);
    Tap(Centre);
    EXPECT_EQ(clicks, 2);

    // A label is no target unless asked, so text over a button lets the press reach it.
    Node& text = buttonNode->CreateChild("Text");
    text.size = {200, 100};
    text.AddComponent<ImageView>().raycastTarget = false;
    Tap(Centre);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonPressTest, ChildImagesPressTheirButtonAndHeldFeedbackFollowsThePointer) {
    // The icon has no Button of its own, so a press that lands on it has to find the one on its
    // parent.
    Node& icon = buttonNode->CreateChild("Icon");
    icon.size = {50, 50};
    icon.AddComponent<ImageView>();
    Down(Centre);
    EXPECT_TRUE(button->IsPressed());
    Move({360, 100});  // off the button: drawn released, still pressed
    EXPECT_FALSE(button->IsPressed());
    Move(Centre);
    EXPECT_TRUE(button->IsPressed());
    Up(Centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonPressTest, AClickMayDestroyTheButtonAndLoadAnotherScreen) {
    // Takes out the counting listener from the constructor; left in, it would bring the count to
    // 2.
    button->onClick.clear();
    // Destroys the node while its listeners are still being called. The next listener must run all
    // the same, which the count of 1 shows.
    button->AddListener([this] { buttonNode->Destroy(); });
    button->AddListener([this] { ++clicks; });
    button->AddListener(nullptr);  // skipped
    Tap(Centre);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(screen->Find("Button"), nullptr);
}

}  // namespace
}  // namespace lp
