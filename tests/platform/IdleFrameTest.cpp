// A window's frame is drawn only when its picture changed, and the loop knows how long it may
// sleep before the next frame has work.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Backend.h"
#include "platform/FrameSignature.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Tween.h"

namespace lp::test {
namespace {

// Counts the frames it is asked to draw.
class CountingBackend final : public Backend {
public:
    bool PollEvents(std::vector<PointerEvent>&) override { return true; }
    Canvas& BeginFrame() override {
        // Counting here, not in EndFrame, makes the count the number of pictures begun: a frame
        // the engine skips must not reach BeginFrame at all.
        ++frames;
        return canvas;
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&, std::string&) override { return false; }
    bool IsHeadless() const override { return false; }
    Vec2 ScreenSize() const override { return size; }

    RecordingCanvas canvas;
    // One pixel per canvas unit for the 720 unit wide canvas. Tests change it to stand for a
    // resized or smaller window.
    Vec2 size{720.0f, 1280.0f};
    int frames = 0;
};

// FrameSignature is itself a Canvas, so the drawing code runs unchanged while its calls go into a
// value instead of onto a screen. Each call starts from a fresh signature, which is what makes two
// results comparable.
uint64_t SignatureOf(const std::function<void(Canvas&)>& draw) {
    FrameSignature signature;
    draw(signature);
    return signature.Value();
}

TEST(FrameSignature, EveryArgumentOfEveryCallCounts) {
    // Two images of the same size, so size alone cannot tell the sprites apart. Likewise the two
    // texts below differ in a single letter.
    Image image(4, 4);
    Image other(4, 4);
    Sprite sprite;
    sprite.image = &image;
    Sprite otherSprite;
    otherSprite.image = &other;
    TextStyle style;
    style.fontSize = 30;
    const TextLayout hello = LayoutText("Hello", style);
    const TextLayout hallo = LayoutText("Hallo", style);
    const Affine2 at = Affine2::FromTrs({10, 20}, 0, {1, 1});
    const Color white{1, 1, 1, 1};

    const auto base = [&](Canvas& c) {
        c.Clear({0, 0, 0, 1});
        c.FillRoundedRect(at, {0, 0, 50, 50}, 8, white);
        c.DrawSprite(at, {0, 0, 4, 4}, sprite, white, FillMethod::Simple, 1.0f);
        c.DrawText(at, hello, {0, 0}, white);
    };
    const uint64_t reference = SignatureOf(base);
    // The same calls must give the same value again; otherwise an unchanged window would be drawn
    // every frame.
    EXPECT_EQ(SignatureOf(base), reference);

    const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> changes = {
        {"clear colour",
         [&](Canvas& c) {
             c.Clear({0, 0, 0.01f, 1});
         }},
        {"position",
         [&](Canvas& c) {
             c.FillRoundedRect(Affine2::FromTrs({10, 21}, 0, {1, 1}), {0, 0, 50, 50}, 8, white);
         }},
        {"radius",
         [&](Canvas& c) {
             c.FillRoundedRect(at, {0, 0, 50, 50}, 9, white);
         }},
        {"alpha",
         [&](Canvas& c) {
             c.FillRoundedRect(at, {0, 0, 50, 50}, 8, {1, 1, 1, 0.99f});
         }},
        {"other image",
         [&](Canvas& c) {
             c.DrawSprite(at, {0, 0, 4, 4}, otherSprite, white, FillMethod::Simple, 1.0f);
         }},
        {"fill",
         [&](Canvas& c) {
             c.DrawSprite(at, {0, 0, 4, 4}, sprite, white, FillMethod::Radial360, 0.5f);
         }},
        {"text",
         [&](Canvas& c) {
             c.DrawText(at, hallo, {0, 0}, white);
         }},
        {"clip",
         [&](Canvas& c) {
             c.PushClip({0, 0, 10, 10});
             c.PopClip();
         }},
        {"triangle",
         [&](Canvas& c) {
             const Vec2 p[] = {{0, 0}, {1, 0}, {0, 1}};
             c.FillTriangles(at, p, white);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // The change is added to the whole base drawing, once after it and here below once before
        // it, so the value has to differ wherever the extra call stands.
        EXPECT_NE(SignatureOf([&](Canvas& c) {
                      base(c);
                      change(c);
                  }),
                  reference);
        EXPECT_NE(SignatureOf([&](Canvas& c) {
                      change(c);
                      base(c);
                  }),
                  reference);
    }
    // New pixels in the same image are a new version: a new picture.
    image.MarkChanged();
    EXPECT_NE(SignatureOf(base), reference);
}

// Each step alters one thing and then asks for a frame; the returned bool says whether that frame
// was drawn. Order matters, as every frame is compared with the picture the steps before it left
// behind.
TEST(IdleFrames, AFrameIsDrawnOnlyWhenItsPictureChanged) {
    EngineFixture fixture;
    CountingBackend backend;
    Node& box = fixture.Screen().CreateChild("Box");
    box.size = {100, 100};
    box.AddComponent<ImageView>().color = Color{1, 0, 0, 1};

    const auto frame = [&](bool force = false) {
        return fixture.engine.RunFrameDrawnIfChanged(HeadlessFrameSeconds, {}, backend, force);
    };
    // The first frame has no earlier picture to match, so it is drawn; the next two find the same
    // picture and are skipped.
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    EXPECT_EQ(backend.frames, 1);
    EXPECT_EQ(fixture.Frame(), 3u);  // the logic ran every time

    box.localPosition = {5, 0};
    EXPECT_TRUE(frame());
    box.GetComponent<ImageView>()->color = Color{1, 0, 0, 0.5f};
    EXPECT_TRUE(frame());
    // Hiding the box only takes a call away from the picture, and that counts as a change as well.
    box.SetActive(false);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_TRUE(frame(true));  // the window asked for its picture again
    // No node changes here, so the output size must take part in the decision along with the draw
    // calls.
    backend.size = {1080, 1920};
    EXPECT_TRUE(frame());  // resized: drawn at the new size
    // One first frame, three changes to the box, one forced frame and one resize: 1 + 3 + 1 + 1 =
    // 6.
    EXPECT_EQ(backend.frames, 6);
}

// A square that drifts right by one canvas unit per frame drawn, like a background's particle.
class Drift final : public Component {
public:
    // The declared speed, in canvas units a second, is what paces the drawing. It is independent
    // of the real movement in Update, so a test can vary the pace while x changes on every frame.
    explicit Drift(float speed) { ambientSpeed = speed; }
    // Runs on every engine frame, drawn or not, so the square's picture differs each time and only
    // the pacing can hold a frame back.
    void Update(float) override { x += 1.0f; }
    void Draw(Canvas& canvas, const DrawContext& ctx) override {
        if (visible) {
            canvas.FillRoundedRect(ctx.world, {x, 0, 10, 10}, 0, Color{1, 1, 1, 1});
        }
    }
    float x = 0.0f;
    bool visible = true;
};

TEST(IdleFrames, AnAmbientChangeAloneIsDrawnAsOftenAsItMovesAPixel) {
    EngineFixture fixture;
    CountingBackend backend;
    backend.size = {360.0f, 640.0f};  // half a pixel per canvas unit
    // 15 units a second at half a pixel each: a pixel every 2/15 s, a frame in eight.
    Drift& drift = fixture.Screen().CreateChild("Drift").AddComponent<Drift>(15.0f);
    Node& box = fixture.Screen().CreateChild("Box");
    box.size = {100, 100};
    box.AddComponent<ImageView>();

    const auto frame = [&] {
        return fixture.engine.RunFrameDrawnIfChanged(HeadlessFrameSeconds, {}, backend, false);
    };
    ASSERT_TRUE(frame());
    // 15 units a second at half a pixel each is 7.5 pixels a second, so one pixel takes 1 / 7.5 =
    // 2/15 s, about 0.133 s.
    EXPECT_NEAR(fixture.engine.SecondsToAmbientFrame(), 2.0 / 15.0, 1e-6);
    std::vector<int> drawnFrames;
    // A headless frame is 1/60 s, so 2/15 s is eight frames: the 8th is drawn, the wait starts
    // over, and the 16th is next.
    for (int i = 1; i <= 16; ++i) {
        if (frame()) {
            drawnFrames.push_back(i);
        }
    }
    EXPECT_EQ(drawnFrames, (std::vector<int>{8, 16}));
    EXPECT_NEAR(fixture.engine.SecondsToAmbientFrame(), 2.0 / 15.0, 1e-6);
    // This frame is not drawn and only uses up one frame of the wait, leaving about 0.133 - 0.017
    // = 0.117 s.
    frame();
    EXPECT_NEAR(fixture.engine.SecondsToAmbientFrame(), 2.0 / 15.0 - HeadlessFrameSeconds, 1e-4);

    // Anything else that changes is drawn at once, the ambient change with it.
    box.localPosition = {5, 0};
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());

    // A fast drift is drawn every frame; a slow one at least four times a second.
    drift.ambientSpeed = 1000.0f;
    // 500 pixels a second is a pixel every 2 ms, shorter than a frame, so no frame is skipped.
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    drift.ambientSpeed = 0.01f;
    EXPECT_FALSE(frame());
    // At 0.005 pixels a second one pixel would take 200 s, so the limit of 0.25 s applies, less
    // the one frame that has passed since the last drawing.
    EXPECT_NEAR(fixture.engine.SecondsToAmbientFrame(), 0.25 - HeadlessFrameSeconds, 1e-4);

    // An ambient component that draws nothing asks for no frames.
    drift.visible = false;
    // This frame lets the engine see that the component no longer draws; whether it is drawn
    // itself is left unchecked.
    frame();
    EXPECT_TRUE(std::isinf(fixture.engine.SecondsToAmbientFrame()));
    EXPECT_FALSE(frame());
}

Routine WaitASecond() {
    co_await WaitSeconds(1.0f);
}
Routine WaitFrames() {
    // Never returns by itself: the routine ends when its owner node is destroyed.
    for (;;) {
        co_await NextFrame();
    }
}

// Work is piled up step by step and the nearest due time is read after each addition. Earlier work
// stays pending, so the expected numbers depend on all the frames stepped so far.
TEST(IdleFrames, TheLoopSleepsUntilTheNextWorkFallsDue) {
    EngineFixture fixture;
    Node& owner = fixture.Screen().CreateChild("Owner");
    // Nothing scheduled means an infinite wait, not zero, which would mean work right now.
    EXPECT_TRUE(std::isinf(fixture.engine.SecondsToNextWork()));

    fixture.engine.GetScheduler().Invoke(owner, "Later", 2.0f, [] {});
    fixture.Step();
    EXPECT_NEAR(fixture.engine.SecondsToNextWork(), 2.0 - HeadlessFrameSeconds, 1e-3);

    fixture.engine.Clock().timeScale = 0.5f;  // game seconds pass at half speed
    // The answer is in real seconds: 1.983 game seconds at half speed take 3.967. It follows the
    // new scale without another frame being stepped.
    EXPECT_NEAR(fixture.engine.SecondsToNextWork(), 2 * (2.0 - HeadlessFrameSeconds), 1e-3);
    fixture.engine.Clock().timeScale = 1.0f;

    Node& waiting = owner.CreateChild("Waiting");
    fixture.engine.GetScheduler().StartRoutine(waiting, WaitASecond());
    fixture.Step(2);  // started, then waiting
    // The routine has about 0.983 s left and the delayed call 1.95 s, so the earlier one decides.
    EXPECT_NEAR(fixture.engine.SecondsToNextWork(), 1.0 - HeadlessFrameSeconds, 2e-3);

    Node& busy = owner.CreateChild("Busy");
    fixture.engine.GetScheduler().StartRoutine(busy, WaitFrames());
    fixture.Step(2);
    EXPECT_EQ(fixture.engine.SecondsToNextWork(), 0.0);
    busy.Destroy();
    fixture.Step();
    // With the busy routine gone, the one-second wait is the nearest again, with about 0.93 s left
    // after four frames of waiting.
    EXPECT_GT(fixture.engine.SecondsToNextWork(), 0.5);

    fixture.engine.Tweens().TweenFloat(
        owner, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    fixture.Step();
    EXPECT_EQ(fixture.engine.SecondsToNextWork(), 0.0);
    // The one-second tween needs 60 frames, and one more gives room for rounding. The wait has
    // ended by then too; what remains is the delayed call, 2 - 68/60 = about 0.87 s away.
    fixture.Step(61);
    EXPECT_GT(fixture.engine.SecondsToNextWork(), 0.0);

    const PointerEvent down{PointerEvent::Type::Down, {1, 1}};
    fixture.engine.RunHeadlessFrame({&down, 1}, nullptr);
    EXPECT_EQ(fixture.engine.SecondsToNextWork(), 0.0);  // a drag in progress
}

}  // namespace
}  // namespace lp::test
