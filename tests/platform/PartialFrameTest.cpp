// A frame where only ambient components moved is drawn again only where they were and are; the
// picture must be the one a whole frame draws, pixel for pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Backend.h"
#include "platform/Component.h"
#include "platform/DamageCanvas.h"
#include "platform/Image.h"
#include "platform/RichText.h"

namespace lp::test {
namespace {

// Counts the partial frames of the backend it passes everything to.
class PartialCounter final : public Backend {
public:
    // Holds only a reference, so the wrapped backend must outlive the counter.
    explicit PartialCounter(Backend& inner) : inner(inner) {}
    bool PollEvents(std::vector<PointerEvent>& out) override { return inner.PollEvents(out); }
    Canvas& BeginFrame() override {
        ++whole;
        return inner.BeginFrame();
    }
    bool DrawsPartialFrames() const override { return inner.DrawsPartialFrames(); }
    Canvas& BeginPartialFrame(std::span<const Rect> damage) override {
        ++partial;
        return inner.BeginPartialFrame(damage);
    }
    void EndFrame() override { inner.EndFrame(); }
    // Goes to SaveWindowScreenshot, the same call the test makes on the whole-frame backend, so
    // both pictures are saved by the same route.
    bool SaveScreenshot(const std::string& path, std::string& error) override {
        return inner.SaveWindowScreenshot(path, error);
    }
    bool IsHeadless() const override { return true; }
    Vec2 ScreenSize() const override { return inner.ScreenSize(); }

    Backend& inner;
    int whole = 0;
    int partial = 0;
};

// Red rises from left to right and green from top to bottom, so a patch drawn in the wrong place
// differs from its surroundings. Pixels are four bytes each, with the same alpha throughout.
std::unique_ptr<Image> Gradient(int w, int h, uint8_t alpha) {
    auto image = std::make_unique<Image>(w, h);
    uint8_t* p = image->MutableData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) {
            // The last column reaches exactly 255, for example 63 * 255 / 63 at width 64; the max
            // avoids dividing by zero for a width of 1.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
            // Wraps past 255 by the cast, which gives blue a repeating diagonal pattern.
            p[2] = static_cast<uint8_t>((x + y) * 7);
            p[3] = alpha;
        }
    }
    // The pixels were written through the raw pointer, so the image is told of the change once
    // they are all in place.
    image->MarkChanged();
    return image;
}

// Fills the whole output with a picture, as a screen's background does.
class Backdrop final : public Component {
public:
    // The image is kept by reference here and in the other components, so the test has to hold it
    // for as long as the tree is drawn.
    explicit Backdrop(const Image& image) : image(image) {}
    void Draw(Canvas& canvas, const DrawContext& ctx) override {
        // The screen clip lets the picture reach the margins beside a landscape layout; the
        // matching PopClip restores the clip for whatever is drawn next.
        canvas.PushScreenClip();
        Sprite sprite;
        sprite.image = &image;
        canvas.DrawSprite(ctx.world, canvas.VisibleArea(), sprite, Color{1, 1, 1, 1});
        canvas.PopClip();
    }
    const Image& image;
};

// Translucent things that do not move: a turned picture, a panel, a glow and a text over the
// drift.
class Foreground final : public Component {
public:
    Foreground(const Image& image, TextLayout text) : image(image), text(std::move(text)) {}
    // Blending a translucent shape twice over the same pixel changes its colour, so these shapes
    // reveal any area that is redrawn without first restoring what lies below.
    void Draw(Canvas& canvas, const DrawContext& ctx) override {
        Sprite sprite;
        sprite.image = &image;
        // Uses its own transform instead of ctx.world, so the edges of this picture run at an
        // angle across the redrawn rectangles.
        canvas.DrawSprite(Affine2::FromTrs({360, 640}, 0.4f, {1.3f, 1.3f}), {-120, -80, 240, 160},
                          sprite, Color{1, 0.8f, 0.9f, 0.7f});
        canvas.FillRoundedRect(ctx.world, {60, 200, 600, 180}, 24, Color{0.1f, 0.2f, 0.3f, 0.5f});
        // A steady glow, as the screens' translucent decorations are.
        canvas.DrawSprite(ctx.world, {0, 700, 720, 400}, sprite, Color{0.9f, 0.9f, 1, 0.45f});
        canvas.DrawText(ctx.world, text, {90, 340}, Color{1, 1, 1, 0.9f});
    }
    const Image& image;
    TextLayout text;
};

// Particles drifting and turning, drawn as translucent pictures and rounded squares (fast
// enough to be drawn every frame).
class Particles final : public Component {
public:
    explicit Particles(const Image& image) : image(image) { ambientSpeed = 1000.0f; }
    // Counts updates and ignores the frame time, so a particle's place depends only on the number
    // of frames run.
    void Update(float) override { t += 1.0f; }
    void Draw(Canvas& canvas, const DrawContext&) override {
        Sprite sprite;
        sprite.image = &image;
        for (int i = 0; i < 14; ++i) {
            // x wraps within -20 to 740, so a particle leaves on one side and comes back on the
            // other. Speeds differ by index, from 0.6 a frame for the first to 1.25 for the last,
            // which keeps changing the overlaps.
            const float x = std::fmod(37.0f + i * 53.0f + t * (0.6f + 0.05f * i), 760.0f) - 20.0f;
            const float y = std::fmod(90.0f + i * 97.0f + t * 0.45f, 1300.0f) - 10.0f;
            const Affine2 at = Affine2::FromTrs({x, y}, 0.03f * t + i, {1, 1});
            // Even indices draw a sprite and odd ones a rounded square, seven of each, so both
            // kinds of drawing are tested under partial redraw.
            if (i % 2 == 0) {
                canvas.DrawSprite(at, {-9, -9, 18, 18}, sprite, Color{1, 1, 1, 0.6f});
            } else {
                canvas.FillRoundedRect(at, {-6, -6, 12, 12}, 3, Color{1, 0.9f, 0.5f, 0.7f});
            }
        }
    }
    const Image& image;
    float t = 0.0f;
};

// A file that cannot be opened gives an empty string, and two of those would compare equal, so the
// test asserts both saves before it calls this.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PartialFrames, DrawTheSamePixelsAsWholeFrames) {
    const std::filesystem::path directory =
        std::filesystem::path(LETTERPATH_BINARY_DIR) / "partial-frame-output";
    std::filesystem::create_directories(directory);
    // The backdrop is opaque and hides all earlier pixels, while the glow's alpha of 150 lets the
    // layers below show through.
    const std::unique_ptr<Image> backdrop = Gradient(64, 96, 255);
    const std::unique_ptr<Image> glow = Gradient(32, 32, 150);
    TextStyle style;
    style.fontSize = 44;
    // Sizes whose scale is not a whole number, portrait and landscape (margins beside).
    for (const PixelSize size : {PixelSize{546, 971}, PixelSize{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::string error;
        // This backend keeps its picture across all 90 frames, so an error in an early partial
        // frame can still show in a later comparison.
        const std::unique_ptr<Backend> window = CreateHeadlessBackend(size, &error);
        ASSERT_NE(window, nullptr) << error;
        PartialCounter counter(*window);
        EngineFixture fixture;
        Node& screen = fixture.Screen();
        screen.CreateChild("Backdrop").AddComponent<Backdrop>(*backdrop);
        screen.CreateChild("Particles").AddComponent<Particles>(*glow);
        screen.CreateChild("Foreground")
            .AddComponent<Foreground>(*glow, LayoutText("Drifting wööds", style));

        for (int frame = 1; frame <= 90; ++frame) {
            fixture.engine.RunFrameDrawnIfChanged(HeadlessFrameSeconds, {}, counter, false);
            // Compares at frames 30, 60 and 90 only; the frames between let damage build up.
            if (frame % 30 != 0) {
                continue;
            }
            // The same tree drawn whole on a new canvas (which has kept no copies yet).
            const std::unique_ptr<Backend> whole = CreateHeadlessBackend(size, &error);
            ASSERT_NE(whole, nullptr) << error;
            Canvas& canvas = whole->BeginFrame();
            // Draws the tree as it stands without stepping the engine, so both pictures show the
            // particles at the same positions.
            fixture.engine.Render(canvas);
            whole->EndFrame();
            const std::string name =
                std::to_string(size.width) + "-" + std::to_string(frame) + ".png";
            const auto kept = directory / ("kept-" + name);
            const auto drawn = directory / ("whole-" + name);
            ASSERT_TRUE(counter.SaveScreenshot(kept.string(), error)) << error;
            ASSERT_TRUE(whole->SaveWindowScreenshot(drawn.string(), error)) << error;
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a
            // mismatch.
            EXPECT_TRUE(Bytes(kept) == Bytes(drawn)) << "frame " << frame << ": " << kept;
        }
        // Only the first frame may be drawn whole; of the other 89, more than 60 have to be
        // partial.
        EXPECT_EQ(counter.whole, 1);
        EXPECT_GT(counter.partial, 60);
    }
}

// Each box grows by a pad of 2 and boxes that then meet are joined. In "closer than the pad" the
// gap from 10 to 13 closes, as the padded edges are 12 and 11. In the chain, the third box spans
// 10 to 24 once padded and so joins the first two, which were apart. The 700 by 700 box covers
// about 53% of the visible area, enough to give up on partial drawing.
TEST(PartialFrames, DamageIsAFewRectanglesThatShareNoPixel) {
    const Rect visible{0, 0, 720, 1280};
    struct Case {
        const char* name;
        std::vector<Rect> boxes;
        size_t maxCount;
        size_t expected;  // rectangles left (0: draw the whole frame)
    };
    const std::vector<Case> cases = {
        {"apart", {{0, 0, 10, 10}, {100, 100, 10, 10}}, 16, 2},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 16, 1},
        {"closer than the pad", {{0, 0, 10, 10}, {13, 0, 10, 10}}, 16, 1},
        {"a chain that joins", {{0, 0, 10, 10}, {24, 0, 10, 10}, {12, 0, 10, 10}}, 16, 1},
        {"too many", {{0, 0, 4, 4}, {100, 0, 4, 4}, {200, 0, 4, 4}, {300, 0, 4, 4}}, 2, 2},
        {"most of the screen", {{0, 0, 700, 700}}, 16, 0},
        {"nothing", {}, 16, 0},
    };
    for (const Case& c : cases) {
        // MergeDamage changes its argument in place, so a copy is passed and the original boxes
        // stay available for the coverage check.
        std::vector<Rect> rects = c.boxes;
        MergeDamage(rects, 2.0f, visible, c.maxCount);
        EXPECT_EQ(rects.size(), c.expected) << c.name;
        for (const Rect& box : c.boxes) {
            // An empty result stands for a whole frame, which covers every box.
            bool covered = rects.empty();
            for (const Rect& rect : rects) {
                // One single rectangle must hold the box together with its pad of 2 on every side;
                // being covered by several in part does not count.
                covered = covered || (rect.x <= box.x - 2 && rect.y <= box.y - 2 &&
                                      rect.x + rect.w >= box.x + box.w + 2 &&
                                      rect.y + rect.h >= box.y + box.h + 2);
            }
            EXPECT_TRUE(covered) << c.name;
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                // Stricter than not overlapping: on at least one axis the gap must be more than 2.
                // The "apart" case leaves padded edges at 12 and 98, a gap of 86.
                const bool apart = a.x + a.w + 2 < b.x || b.x + b.w + 2 < a.x ||
                                   a.y + a.h + 2 < b.y || b.y + b.h + 2 < a.y;
                EXPECT_TRUE(apart) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace lp::test
