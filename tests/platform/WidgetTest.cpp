/*
 * Checks the UI widgets at two levels. Layout, label and slider arithmetic runs on a bare scene
 * root, where the test calls the component and reads its numbers directly. Input, tweens and
 * drawing go through an Engine instead: pointer events enter with a headless frame, reach widgets
 * through the UiInput component the test adds, and drawing is recorded by a canvas that can be
 * inspected. Node positions are centres relative to the parent, with y growing upwards, so most
 * expected values are half-sizes added to or taken from a centre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Fonts.h"
#include "platform/GridLayout.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/UiInput.h"
#include "platform/UiTestSupport.h"
#include "platform/UiTweens.h"

namespace lp {
namespace {

using PointerType = PointerEvent::Type;

// Wraps one event as the whole input of a frame, so a press and its release sent through separate
// calls fall in separate frames.
std::vector<PointerEvent> At(PointerType type, Vec2 at) {
    return {{type, at}};
}

// Each expected centre follows from the container's half-size less half a cell. The first cell is
// at x = -266 + 66.5 = -199.5 and y = 150 - 30 = 120, and the next row lies 60 lower. Four cells
// fill the width exactly (4 x 133 = 532), so with neither columns nor rows set the fifth child
// still wraps. The centred block is two cells wide, which puts its columns at -66.5 and 66.5.
TEST(GridLayoutTest, PlacesActiveChildrenInCells) {
    struct Case {
        const char* name;
        int columns;
        int rows;
        TextAlign alignX;
        int children;
        std::vector<Vec2> expected;  // centres in the container's frame
    };
    // Container 532 x 300; cells 133 x 60, no spacing unless said.
    const Case cases[] = {
        {"four columns from the top left",
         4,
         0,
         TextAlign::Left,
         5,
         {{-199.5f, 120}, {-66.5f, 120}, {66.5f, 120}, {199.5f, 120}, {-199.5f, 60}}},
        {"a one-row strip",
         0,
         1,
         TextAlign::Left,
         3,
         {{-199.5f, 120}, {-66.5f, 120}, {66.5f, 120}}},
        {"as many columns as fit",
         0,
         0,
         TextAlign::Left,
         5,
         {{-199.5f, 120}, {-66.5f, 120}, {66.5f, 120}, {199.5f, 120}, {-199.5f, 60}}},
        {"centred block", 2, 0, TextAlign::Center, 3, {{-66.5f, 120}, {66.5f, 120}, {-66.5f, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case keeps children of the previous one out of the cell count.
        auto root = Node::CreateSceneRoot("Root");
        root->size = {532, 300};
        auto& grid = root->AddComponent<GridLayout>();
        grid.cellSize = {133, 60};
        grid.columns = c.columns;
        grid.rows = c.rows;
        grid.alignX = c.alignX;
        for (int i = 0; i < c.children; ++i) {
            root->CreateChild("Cell");
        }
        grid.Arrange();
        for (int i = 0; i < c.children; ++i) {
            EXPECT_EQ(root->Child(static_cast<size_t>(i)).localPosition,
                      c.expected[static_cast<size_t>(i)])
                << "child " << i;
            EXPECT_EQ(root->Child(static_cast<size_t>(i)).size, (Vec2{133, 60}));
        }
    }
}

// The hidden child takes neither a cell nor a gap: two cells and one spacing give 200 + 10 + 200 =
// 410. Centres are then measured in the fitted node, so A lands at -205 + 100 = -105. A layout
// that counted the hidden child would be 620 wide.
TEST(GridLayoutTest, SkipsInactiveChildrenAndCanFitItsNode) {
    auto root = Node::CreateSceneRoot("Root");
    auto& grid = root->AddComponent<GridLayout>();
    grid.cellSize = {200, 100};
    grid.spacing = {10, 0};
    grid.rows = 1;
    grid.fitContent = true;
    Node& a = root->CreateChild("A");
    Node& hidden = root->CreateChild("Hidden");
    Node& b = root->CreateChild("B");
    hidden.SetActive(false);
    grid.Arrange();
    EXPECT_EQ(root->size, (Vec2{410, 100}));
    EXPECT_EQ(a.localPosition, (Vec2{-105, 0}));
    EXPECT_EQ(b.localPosition, (Vec2{105, 0}));
}

// A 400-wide view at the canvas centre with 1000-wide content.
struct ScrollScreen {
    // The tile's listener captures this, so the object must stay where it was built; tests use it
    // as a local and don't copy it. One frame without input runs before the first pointer event of
    // a test.
    ScrollScreen() {
        engine.PersistentRoot().CreateChild("EventSystem").AddComponent<UiInput>();
        Node& viewNode = engine.ScreenRoot().CreateChild("Row");
        viewNode.localPosition = {360, 640};
        viewNode.size = {400, 200};
        view = &viewNode.AddComponent<ScrollView>();
        content = &viewNode.CreateChild("Content");
        content->size = {1000, 200};
        view->content = content;
        tile = &content->CreateChild("Tile");
        tile->size = {200, 200};
        tile->localPosition = {-400, 0};  // the content's first 200 units
        tile->AddComponent<Button>().AddListener([this] { ++clicks; });
        view->SetContentX(0.0f);
        engine.RunHeadlessFrame({}, nullptr);
    }
    void Frame(std::vector<PointerEvent> events = {}) { engine.RunHeadlessFrame(events, nullptr); }

    Engine engine;
    ScrollView* view = nullptr;
    Node* content = nullptr;
    Node* tile = nullptr;
    int clicks = 0;
};

// ContentX is the offset from the position where both left edges meet, not the node's own x. That
// position is (1000 - 400) / 2 = 300 in the view's frame, and the lowest offset is 400 - 1000 =
// -600. Requests outside -600 to 0 are clamped, and content that fits gets the empty range 0 to 0.
TEST(ScrollViewTest, ContentStaysWithinTheViewsEdges) {
    ScrollScreen s;
    EXPECT_FLOAT_EQ(s.view->ContentX(), 0.0f);
    EXPECT_FLOAT_EQ(s.content->localPosition.x, 300.0f);  // left edges aligned
    EXPECT_FLOAT_EQ(s.view->MinContentX(), -600.0f);
    const float cases[][2] = {{100, 0}, {-250, -250}, {-1000, -600}, {-600, -600}};
    for (const auto& c : cases) {
        s.view->SetContentX(c[0]);
        EXPECT_FLOAT_EQ(s.view->ContentX(), c[1]) << "asked " << c[0];
    }
    // Content narrower than the view does not move.
    s.content->size.x = 300;
    s.view->SetContentX(-100);
    EXPECT_FLOAT_EQ(s.view->MinContentX(), 0.0f);
    EXPECT_FLOAT_EQ(s.view->ContentX(), 0.0f);
}

TEST(ScrollViewTest, DraggingScrollsCancelsTheTilePressAndGlidesToAnEdge) {
    ScrollScreen s;
    // With ContentX at 0 the tile's centre is 360 + 300 - 400 = 260, and it covers x from 160 to
    // 360.
    const Vec2 start{260, 640};  // over the first tile
    s.Frame(At(PointerType::Down, start));
    // Ten moves of 30 units add up to 300, and the content must follow by the full distance, with
    // nothing lost to a drag threshold.
    for (int i = 1; i <= 10; ++i) {
        s.Frame(At(PointerType::Move, {start.x - 30.0f * static_cast<float>(i), start.y}));
    }
    EXPECT_NEAR(s.view->ContentX(), -300.0f, 1e-3);
    s.Frame(At(PointerType::Up, {start.x - 300.0f, start.y}));
    EXPECT_EQ(s.clicks, 0);  // a drag is no click

    const float released = s.view->ContentX();
    // These frames carry no events, so further movement can only come from the speed left by the
    // drag. The run must last long enough for the velocity to reach exactly zero.
    for (int i = 0; i < 120; ++i) {
        s.Frame();
    }
    EXPECT_LT(s.view->ContentX(), released);  // carried on after the release
    EXPECT_GE(s.view->ContentX(), -600.0f);   // and stopped at the edge
    EXPECT_FLOAT_EQ(s.view->Velocity(), 0.0f);

    // With scrolling off, the same drag moves nothing; a tap still presses the tile.
    s.view->SetContentX(0);
    // The blocked drag ends at x = 60, left of the tile's edge at 160, so it adds no click. The
    // single click counted at the end therefore belongs to the tap alone.
    s.view->horizontal = false;
    s.Frame(At(PointerType::Down, start));
    s.Frame(At(PointerType::Move, {start.x - 200, start.y}));
    s.Frame(At(PointerType::Up, {start.x - 200, start.y}));
    EXPECT_FLOAT_EQ(s.view->ContentX(), 0.0f);
    s.Frame(At(PointerType::Down, start));
    s.Frame(At(PointerType::Up, start));
    EXPECT_EQ(s.clicks, 1);
}

// The view covers x from 160 to 560. The point at 610 is outside it and hits nothing, although the
// content reaches further right; the point at 510 is inside, with no tile there, and hits the
// view's own node.
TEST(ScrollViewTest, ClipsItsChildrenAndTheirPresses) {
    ScrollScreen s;
    s.tile->localPosition = {400, 0};  // off the view's right edge
    EXPECT_EQ(RaycastUi(s.engine.Roots(), {360 + 250, 640}), nullptr);
    EXPECT_EQ(RaycastUi(s.engine.Roots(), {360 + 150, 640}), &s.view->GetNode());

    test::RecordingCanvas canvas;
    s.engine.Render(canvas);
    // A greatest depth of 1 shows that the view clips, and a final depth of 0 that each clip begun
    // was also ended.
    EXPECT_EQ(canvas.maxClipDepth, 1);
    EXPECT_EQ(canvas.clipDepth, 0);
    ASSERT_FALSE(canvas.calls.empty());
    // The rect is given by its lowest corner in canvas units: 360 - 200 = 160 and 640 - 100 = 540.
    EXPECT_EQ(canvas.calls.front().rect, (Rect{160, 540, 400, 200}));
}

// The slider covers x from 260 to 460. Only x counts once it is pressed: the move and the release
// at y = 700 are far off its 20-unit height and still set the value. The release is a change of
// its own, (360 - 260) / 200 x 10 = 5, so the listener hears three values.
TEST(SliderTest, PressAndDragSetTheValue) {
    Engine engine;
    engine.PersistentRoot().CreateChild("EventSystem").AddComponent<UiInput>();
    Node& node = engine.ScreenRoot().CreateChild("Slider");
    node.localPosition = {360, 640};
    node.size = {200, 20};
    auto& slider = node.AddComponent<Slider>();
    slider.SetRange(0, 10);
    std::vector<float> seen;
    slider.AddListener([&](float v) { seen.push_back(v); });
    engine.RunHeadlessFrame({}, nullptr);

    engine.RunHeadlessFrame(At(PointerType::Down, {310, 640}), nullptr);  // a quarter along
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    engine.RunHeadlessFrame(At(PointerType::Move, {600, 700}), nullptr);  // past the end
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    engine.RunHeadlessFrame(At(PointerType::Up, {360, 700}), nullptr);
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10.0f, 5.0f}));

    // A press at 270 would set 0.5 if the slider still took input.
    slider.interactable = false;
    engine.RunHeadlessFrame(At(PointerType::Down, {270, 640}), nullptr);
    engine.RunHeadlessFrame(At(PointerType::Up, {270, 640}), nullptr);
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
}

TEST(SliderTest, ValueIsClampedAndDrivesItsFillAndHandle) {
    auto root = Node::CreateSceneRoot("Root");
    root->localPosition = {100, 100};
    root->size = {200, 20};
    Node& fill = root->CreateChild("Fill");
    auto& fillImage = fill.AddComponent<ImageView>();
    Node& handle = root->CreateChild("Handle");
    auto& slider = root->AddComponent<Slider>();
    slider.fill = fill;
    slider.handle = handle;
    slider.SetRange(0, 5);

    // Columns are the value asked for, the value kept and its share of the range. For 2 of 5 the
    // share is 0.4, which fills 0.4 of the image and puts the handle at 0 + 200 x 0.4 = 80,
    // measured from the slider's left edge in world units.
    const float cases[][3] = {{2, 2, 0.4f}, {9, 5, 1.0f}, {-1, 0, 0.0f}, {0.5f, 0.5f, 0.1f}};
    for (const auto& c : cases) {
        slider.SetValue(c[0]);
        EXPECT_FLOAT_EQ(slider.Value(), c[1]);
        EXPECT_FLOAT_EQ(fillImage.fillAmount, c[2]);
        EXPECT_EQ(fillImage.fillMethod, FillMethod::Horizontal);
        EXPECT_NEAR(handle.WorldPosition().x, 100 - 100 + 200 * c[2], 1e-4);
    }
    slider.SetRange(0, 0.25f);  // a smaller range clamps the value
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
}

// Measurements depend on whichever font the machine has, so the test compares sizes with each
// other and doesn't expect fixed numbers. Without a font face there is nothing to compare and it
// is skipped.
TEST(LabelTest, MeasurementGrowsWithTextAndSizeTags) {
    if (FontLibrary::Instance().FaceFor("") == NoFontFace) {
        GTEST_SKIP() << "no font found on this machine";
    }
    auto root = Node::CreateSceneRoot("Root");
    auto& label = root->AddComponent<Label>();
    label.SetText(std::string_view("AB"));
    const Vec2 two = label.PreferredSize();
    label.SetText(std::string_view("ABABAB"));
    const Vec2 six = label.PreferredSize();
    EXPECT_GT(two.x, 0.0f);
    // Six letters are three times the text; asking only for more than double leaves room for
    // differences in font spacing.
    EXPECT_GT(six.x, two.x * 2.0f);
    EXPECT_FLOAT_EQ(six.y, two.y);

    label.SetText(std::string_view("AB<size=64>AB</size>"));
    EXPECT_GT(label.PreferredSize().y, two.y);
    // The tags change the measured height but don't count as text.
    EXPECT_EQ(label.PlainText(), "ABAB");

    label.SetText(std::u16string_view(u"\u00C7\u0130"));  // UTF-16 in, UTF-8 kept
    EXPECT_EQ(label.Text(), "\u00C7\u0130");

    // Alignment inside the node's rect: the text's top-left corner.
    root->size = {400, 100};
    label.SetText(std::string_view("AB"));
    label.SetAlign(TextAlign::Left);
    EXPECT_FLOAT_EQ(label.TextOrigin().x, -200.0f);
    label.SetAlign(TextAlign::Right);
    EXPECT_FLOAT_EQ(label.TextOrigin().x, 200.0f - two.x);
    EXPECT_FLOAT_EQ(label.TextOrigin().y, two.y * 0.5f);
}

// Alpha multiplies down the tree: the bar's 0.8 under the panel's 0.5 is drawn at 0.4. The panel
// has no image and records no call, so call 0 is the bar and call 1 the button, in the order they
// were created.
TEST(DrawTest, AlphaGroupsFillAndPressFeedbackReachTheCanvas) {
    Engine engine;
    Node& panel = engine.ScreenRoot().CreateChild("Panel");
    panel.localPosition = {360, 640};
    panel.AddComponent<AlphaGroup>(0.5f);
    Node& bar = panel.CreateChild("Bar");
    bar.size = {100, 10};
    auto& image = bar.AddComponent<ImageView>();
    image.color = {1, 0, 0, 0.8f};
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0.25f;
    Node& buttonNode = panel.CreateChild("Button");
    buttonNode.size = {10, 10};
    buttonNode.AddComponent<ImageView>();
    auto& button = buttonNode.AddComponent<Button>();

    test::RecordingCanvas canvas;
    engine.Render(canvas);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_FLOAT_EQ(canvas.calls[0].color.a, 0.4f);
    EXPECT_EQ(canvas.calls[0].rect, (Rect{-50, -5, 25, 10}));  // a quarter of the bar
    EXPECT_FLOAT_EQ(canvas.calls[1].world.a, 1.0f);

    button.SetPressed(true);
    // Disabling the button after the press leaves its pressed scale of 0.95 in place, so both
    // effects show in one render.
    button.interactable = false;
    // Without clearing, index 1 would still be the button from the first render.
    canvas.calls.clear();
    engine.Render(canvas);
    EXPECT_FLOAT_EQ(canvas.calls[1].world.a, 0.95f);
    EXPECT_FLOAT_EQ(canvas.calls[1].color.a, 0.25f);  // disabled look
}

TEST(UiTweensTest, WidgetTweensReachTheirValuesAndDieWithTheNode) {
    Engine engine;
    Node& node = engine.ScreenRoot().CreateChild("Node");
    auto& image = node.AddComponent<ImageView>();
    auto& group = node.AddComponent<AlphaGroup>();
    image.fillAmount = 0.0f;
    bool done = false;
    // Three tweens run at once on two components of the node, each on a property of its own. The
    // 40 frames must cover their 0.5 s, because the exact end values are checked, not a point on
    // the way.
    FillTo(image, 1.0f, 0.5f).OnComplete([&] { done = true; });
    FadeTo(group, 0.0f, 0.5f);
    ColorTo(image, Color{0, 1, 0, 1}, 0.5f);
    for (int i = 0; i < 40; ++i) {
        engine.RunHeadlessFrame({}, nullptr);
    }
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(image.color, (Color{0, 1, 0, 1}));

    // One frame starts this 1 s fade and the node then goes away under it. The active count must
    // fall to zero because the tween is dropped with its node; the image and node references
    // aren't used after this.
    FadeTo(image, 0.0f, 1.0f);
    engine.RunHeadlessFrame({}, nullptr);
    node.Destroy();
    for (int i = 0; i < 5; ++i) {
        engine.RunHeadlessFrame({}, nullptr);  // no step touches the destroyed widget
    }
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace lp
