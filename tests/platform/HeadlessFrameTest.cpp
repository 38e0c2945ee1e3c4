#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "platform/RichText.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {
namespace {

struct Rgba {
    int r, g, b, a;
};

// Reads one pixel of a PNG; (x, y) in canvas units, y up.
class Png {
public:
    explicit Png(const std::string& path) : surface(IMG_Load(path.c_str())) {
        if (surface != nullptr) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface);
            surface = rgba;
        }
    }
    ~Png() { SDL_FreeSurface(surface); }
    bool Ok() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    Rgba At(int x, int canvasY) const {
        const int y = surface->h - 1 - canvasY;
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Count of pixels in a canvas rectangle that differ from a colour.
    int CountDifferent(Rect r, Rgba colour) const {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const Rgba p = At(x, y);
                count +=
                    std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) >
                            24
                        ? 1
                        : 0;
            }
        }
        return count;
    }

private:
    SDL_Surface* surface;
};

class HeadlessFrameTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        backend = CreateHeadlessBackend(&error);
        ASSERT_NE(backend, nullptr) << error;
        directory = std::filesystem::path(LETTERPATH_BINARY_DIR) / "render-test-output";
        std::filesystem::create_directories(directory);
    }
    std::unique_ptr<Backend> backend;
    std::filesystem::path directory;
};

constexpr Rgba Background{20, 30, 60, 255};

TEST_F(HeadlessFrameTest, DrawsShapesSpritesAndTextIntoAPng) {
    EXPECT_TRUE(backend->IsHeadless());
    EXPECT_EQ(backend->ScreenSize(), (Vec2{720, 1280}));
    std::vector<PointerEvent> events;
    EXPECT_TRUE(backend->PollEvents(events));
    EXPECT_TRUE(events.empty());

    const auto tile = MakeRoundedRectImage(64, 64, 14, Color::FromRgb(0xFFFFFF));
    const auto glow = MakeSoftCircleImage(64, Color::FromRgb(0xFFD040));
    TextStyle style;
    style.fontSize = 48;
    style.language = "en";
    const TextLayout latin = LayoutText("Café <color=#FFD040>Ünïcødé</color> ŁĄŻ", style);
    const TextLayout cyrillic = LayoutText("<size=60>Привет</size>, мир", style);
    style.language = "ja";
    const TextLayout japanese = LayoutText("ことばの<color=#E46E2E>パズル</color>", style);

    Canvas& canvas = backend->BeginFrame();
    canvas.Clear(Color::FromRgb(0x141E3C));
    // A red rounded rect in the bottom-left quarter.
    canvas.FillRoundedRect({}, {40, 40, 200, 120}, 30, Color::FromRgb(0xFF0000));
    // A green-tinted sprite, rotated 45 degrees about (500, 100).
    canvas.DrawSprite(Affine2::FromTrs({500, 100}, 45, {1, 1}), {-50, -50, 100, 100},
                      Sprite{tile.get(), {}, {}, {}}, Color::FromRgb(0x00FF00));
    canvas.DrawSprite({}, {600, 20, 100, 100}, Sprite{glow.get(), {}, {}, {}}, Color{});
    // A blue triangle.
    const Vec2 triangle[] = {{300, 300}, {400, 300}, {350, 380}};
    canvas.FillTriangles({}, triangle, Color::FromRgb(0x0000FF));
    // Half of a bar by horizontal fill; a clipped rect.
    canvas.DrawSprite({}, {40, 420, 300, 40}, Sprite{tile.get(), {}, {}, {}},
                      Color::FromRgb(0xFFFFFF), FillMethod::Horizontal, 0.5f);
    canvas.PushClip({400, 400, 100, 100});
    canvas.PushClip({450, 0, 500, 1000});  // nests by intersection: 450..500
    canvas.FillRoundedRect({}, {300, 300, 400, 400}, 0, Color::FromRgb(0xFFFFFF));
    canvas.PopClip();
    canvas.PopClip();
    canvas.DrawText({}, latin, {40, 1200}, Color{});
    canvas.DrawText({}, cyrillic, {40, 1100}, Color{});
    canvas.DrawText({}, japanese, {40, 980}, Color{});
    backend->EndFrame();

    const std::string path = (directory / "headless-frame.png").string();
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;
    const Png png(path);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Width(), 720);
    EXPECT_EQ(png.Height(), 1280);

    const Rgba red = png.At(140, 100);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 10);
    const Rgba cornerOutside = png.At(42, 42);  // cut off by the 30-unit corner radius
    EXPECT_LT(std::abs(cornerOutside.r - Background.r), 8);
    // The curved corner's edge is anti-aliased: some pixels along it are partly covered.
    int partial = 0;
    for (int x = 40; x < 80; ++x) {
        const int r = png.At(x, 41).r;
        partial += r > Background.r + 20 && r < 235 ? 1 : 0;
    }
    EXPECT_GT(partial, 0);
    const Rgba green = png.At(500, 100);
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r, 10);
    // The rotated square's corner reaches 50 * sqrt(2) right of its centre, past 545.
    EXPECT_GT(png.At(540, 100).g, 200);
    EXPECT_GT(png.At(350, 320).b, 240);
    // Horizontal fill: the left half drawn, the right half not.
    EXPECT_GT(png.At(150, 440).r, 240);
    EXPECT_LT(png.At(250, 440).r, 40);
    // Clip: only 450..500 of the white rect shows.
    EXPECT_GT(png.At(475, 450).r, 240);
    EXPECT_LT(png.At(425, 450).r, 40);
    EXPECT_LT(png.At(550, 450).r, 40);
    // Text really drew in each script.
    EXPECT_GT(
        png.CountDifferent({40, 1200 - latin.Size().y, latin.Size().x, latin.Size().y}, Background),
        200);
    EXPECT_GT(png.CountDifferent(
                  {40, 1100 - cyrillic.Size().y, cyrillic.Size().x, cyrillic.Size().y}, Background),
              200);
    EXPECT_GT(png.CountDifferent(
                  {40, 980 - japanese.Size().y, japanese.Size().x, japanese.Size().y}, Background),
              200);
    // Nothing outside the text boxes.
    EXPECT_EQ(png.CountDifferent({40, 700, 600, 200}, Background), 0);
}

TEST_F(HeadlessFrameTest, NineSliceKeepsCornersAndRadialFillSweepsClockwiseFromTop) {
    // A 30x30 image: white border 10 px wide around a black centre.
    auto framed = MakeImage(30, 30, [](float x, float y) {
        const bool inside = x > 10 && x < 20 && y > 10 && y < 20;
        return inside ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
    });
    Sprite sliced{framed.get(), {}, {}, {10, 10, 10, 10}};
    const auto solid = MakeImage(8, 8, [](float, float) { return Color{1, 1, 1, 1}; });
    Canvas& canvas = backend->BeginFrame();
    canvas.Clear(Color{0, 0, 0, 1});
    canvas.DrawSprite({}, {100, 100, 300, 200}, sliced, Color{});
    // A quarter sweep from twelve o'clock clockwise covers the top-right quarter.
    canvas.DrawSprite({}, {100, 600, 200, 200}, Sprite{solid.get(), {}, {}, {}}, Color{},
                      FillMethod::Radial360, 0.25f);
    backend->EndFrame();
    const std::string path = (directory / "headless-slices.png").string();
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;
    const Png png(path);
    ASSERT_TRUE(png.Ok());
    EXPECT_GT(png.At(105, 200).r, 200);  // left border stays 10 units wide
    EXPECT_LT(png.At(115, 200).r, 40);   // centre stretched
    EXPECT_GT(png.At(395, 200).r, 200);
    EXPECT_LT(png.At(250, 285).r, 40);
    EXPECT_GT(png.At(250, 295).r, 200);  // top border
    EXPECT_GT(png.At(250, 750).r, 200);  // top right quarter
    EXPECT_LT(png.At(150, 750).r, 40);   // top left: not yet swept
    EXPECT_LT(png.At(250, 650).r, 40);   // bottom right: not yet swept
}

TEST_F(HeadlessFrameTest, TextTexturesAreCachedAcrossFramesAndColours) {
    TextStyle style;
    style.language = "en";
    const TextLayout layout = LayoutText("Again <color=#FF0000>and</color> again", style);
    const TextLayout recoloured = LayoutText("Again <color=#00FF00>and</color> again", style);
    size_t cached = 0;
    for (int frame = 0; frame < 3; ++frame) {
        Canvas& canvas = backend->BeginFrame();
        canvas.DrawText({}, frame == 2 ? recoloured : layout, {10, 600},
                        frame == 1 ? Color{1, 0, 0, 0.5f} : Color{});
        backend->EndFrame();
        auto* sdlCanvas = dynamic_cast<SdlCanvas*>(&canvas);
        ASSERT_NE(sdlCanvas, nullptr);
        if (frame == 0) {
            cached = sdlCanvas->CachedTextTextures();
            EXPECT_EQ(cached, 3u);  // one per run
        } else {
            EXPECT_EQ(sdlCanvas->CachedTextTextures(), cached) << "frame " << frame;
        }
    }
}

// The rasterised runs are bounded by their bytes: many texts drawn once each leave the cache
// within its budget, the most recently drawn kept.
TEST_F(HeadlessFrameTest, TextCacheStaysWithinItsBytes) {
    TextStyle style;
    style.language = "en";
    style.fontSize = 60.0f;
    const auto text = [&](int i) {
        return LayoutText("A rather long line of text, number " + std::to_string(i), style);
    };
    SdlCanvas* sdlCanvas = nullptr;
    constexpr int Texts = 60;  // about 0.6 MB each
    for (int i = 0; i < Texts; ++i) {
        Canvas& canvas = backend->BeginFrame();
        sdlCanvas = dynamic_cast<SdlCanvas*>(&canvas);
        ASSERT_NE(sdlCanvas, nullptr);
        canvas.DrawText({}, text(i), {0, 1200}, Color{});
        backend->EndFrame();
        EXPECT_LE(sdlCanvas->CachedTextBytes(), SdlCanvas::TextCacheBudget) << "text " << i;
    }
    const size_t kept = sdlCanvas->CachedTextTextures();
    EXPECT_GT(sdlCanvas->CachedTextBytes(), SdlCanvas::TextCacheBudget / 2);
    EXPECT_LT(kept, static_cast<size_t>(Texts) / 2);  // the older ones went
    // The last texts drawn are still kept: drawing them again adds nothing; the first is gone.
    Canvas& canvas = backend->BeginFrame();
    for (int i = Texts - 3; i < Texts; ++i) {
        canvas.DrawText({}, text(i), {0, 1200}, Color{});
    }
    EXPECT_EQ(sdlCanvas->CachedTextTextures(), kept);
    canvas.DrawText({}, text(0), {0, 1200}, Color{});
    EXPECT_EQ(sdlCanvas->CachedTextTextures(), kept + 1);
    backend->EndFrame();
}

// Copies are kept as drawn between frames; each case changes one thing in the second frame and
// reads the pixel at probe (canvas units) of that frame.
TEST_F(HeadlessFrameTest, KeptCopiesFollowWhatTheSecondFrameDraws) {
    auto image = MakeImage(16, 16, [](float x, float) {
        return x < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};  // red left half, blue right
    });
    Sprite sprite{image.get(), {}, {}, {}};
    const Rect box{100, 100, 200, 100};  // drawn larger than the image: a resized copy
    struct Case {
        const char* name;
        std::function<void(Canvas&, int frame)> draw;
        Vec2 probe;
        Rgba expected;
    };
    const Case cases[] = {
        {"pixels changed",
         [&](Canvas& canvas, int frame) {
             if (frame == 1) {
                 for (int y = 0; y < 16; ++y) {
                     for (int x = 0; x < 8; ++x) {
                         image->SetPixel(x, y, Color{0, 1, 0, 1});
                     }
                 }
             }
             canvas.DrawSprite({}, box, sprite, Color{});
         },
         {150, 150},
         {0, 255, 0, 255}},
        {"tint changed",
         [&](Canvas& canvas, int frame) {
             canvas.DrawSprite({}, box, sprite, frame == 0 ? Color{} : Color{0, 0, 0, 1});
         },
         {150, 150},
         {0, 0, 0, 255}},
        {"alpha changed",
         [&](Canvas& canvas, int frame) {
             canvas.Clear(Color{1, 1, 1, 1});
             canvas.DrawSprite({}, box, sprite, Color{1, 1, 1, frame == 0 ? 1.0f : 0.5f});
         },
         {150, 150},
         {255, 128, 128, 255}},
        {"mirrored",
         [&](Canvas& canvas, int frame) {
             const float sx = frame == 0 ? 1.0f : -1.0f;
             canvas.DrawSprite(Affine2::FromTrs({200, 150}, 0, {sx, 1}), {-100, -50, 200, 100},
                               sprite, Color{});
         },
         {150, 150},
         {0, 0, 255, 255}},
        {"resized",
         [&](Canvas& canvas, int frame) {
             canvas.DrawSprite({}, frame == 0 ? box : Rect{100, 100, 400, 100}, sprite, Color{});
         },
         {350, 150},
         {0, 0, 255, 255}},
        {"nothing drawn after an opaque full-screen copy",
         [&](Canvas& canvas, int frame) {
             if (frame == 0) {
                 canvas.DrawSprite({}, {0, 0, 720, 1280}, sprite, Color{});
             }
         },
         {150, 150},
         {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        image = MakeImage(16, 16, [](float x, float) {
            return x < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        });
        sprite.image = image.get();
        for (int frame = 0; frame < 2; ++frame) {
            c.draw(backend->BeginFrame(), frame);
            backend->EndFrame();
        }
        const std::string path = (directory / "kept-copies.png").string();
        std::string error;
        ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;
        const Png png(path);
        ASSERT_TRUE(png.Ok());
        const Rgba p = png.At(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y));
        EXPECT_NEAR(p.r, c.expected.r, 3) << c.name;
        EXPECT_NEAR(p.g, c.expected.g, 3) << c.name;
        EXPECT_NEAR(p.b, c.expected.b, 3) << c.name;
    }
}

TEST_F(HeadlessFrameTest, KeptCopiesStayWithinTheirMemoryBudget) {
    // Not one colour: an image of one colour is filled, and no copy of it is kept.
    const auto image = MakeImage(64, 64, [](float x, float) { return Color{x / 64, 1, 1, 1}; });
    auto* canvas = dynamic_cast<SdlCanvas*>(&backend->BeginFrame());
    ASSERT_NE(canvas, nullptr);
    backend->EndFrame();
    // Growing sizes, as a zoom would: every frame needs new copies.
    for (int frame = 0; frame < 24; ++frame) {
        backend->BeginFrame();
        for (int i = 0; i < 8; ++i) {
            const float side = 300.0f + static_cast<float>(frame * 8 + i);
            canvas->DrawSprite({}, {0, 0, side, side}, Sprite{image.get(), {}, {}, {}}, Color{});
        }
        backend->EndFrame();
        EXPECT_LE(canvas->CachedScaledBytes(), SdlCanvas::ScaledCacheBudget) << "frame " << frame;
    }
    EXPECT_GT(canvas->CachedScaledTextures(), 0u);
    canvas->DropTextures();
    EXPECT_EQ(canvas->CachedScaledBytes(), 0u);
}

// Solid rounded rects whose transform keeps the axes are drawn from kept images; a transform
// turned by a hair goes through geometry. Both must give the same pixels, also when one kept
// image would do for the wrong rect (cases run in a row, sharing the cache).
TEST_F(HeadlessFrameTest, KeptRoundedRectsLookLikeTheirGeometry) {
    struct Case {
        const char* name;
        Rect rect;
        float radius;
        Color color;
    };
    const Case cases[] = {
        {"rounded", {100.3f, 100.6f, 200.0f, 60.0f}, 12.0f, {0.2f, 0.4f, 0.8f, 1.0f}},
        {"same shape, other colour", {100.3f, 100.6f, 200.0f, 60.0f}, 12.0f, {1, 0.5f, 0, 1}},
        {"moved by whole pixels", {140.3f, 230.6f, 200.0f, 60.0f}, 12.0f, {1, 0.5f, 0, 1}},
        {"moved by part of a pixel", {140.55f, 230.15f, 200.0f, 60.0f}, 12.0f, {1, 0.5f, 0, 1}},
        {"translucent", {50.2f, 400.7f, 31.0f, 45.0f}, 6.0f, {1, 1, 1, 0.5f}},
        {"square corners", {300.3f, 600.6f, 120.0f, 80.0f}, 0.0f, {0, 1, 0, 1}},
        {"pill", {20.4f, 900.3f, 300.0f, 40.0f}, 20.0f, {1, 0, 1, 1}},
        {"partly off screen", {-30.3f, 1250.6f, 100.0f, 60.0f}, 10.0f, {0, 1, 1, 1}},
    };
    const auto shoot = [&](const Case& c, float turn) {
        Canvas& canvas = backend->BeginFrame();
        canvas.Clear(Color{0.1f, 0.1f, 0.2f, 1});
        Affine2 world;
        world.b = turn;
        canvas.FillRoundedRect(world, c.rect, c.radius, c.color);
        backend->EndFrame();
        const std::string path = (directory / "kept-rounded-rect.png").string();
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(path, error)) << error;
        return std::make_unique<Png>(path);
    };
    for (const Case& c : cases) {
        const auto kept = shoot(c, 0.0f);
        const auto geometry = shoot(c, 2e-6f);
        ASSERT_TRUE(kept->Ok() && geometry->Ok());
        int worst = 0;
        for (int y = 0; y < kept->Height(); ++y) {
            for (int x = 0; x < kept->Width(); ++x) {
                const Rgba a = kept->At(x, y);
                const Rgba b = geometry->At(x, y);
                worst = std::max(
                    {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
        EXPECT_LE(worst, 4) << c.name;  // rounding where triangles overlap
    }
    auto* canvas = dynamic_cast<SdlCanvas*>(&backend->BeginFrame());
    ASSERT_NE(canvas, nullptr);
    backend->EndFrame();
    EXPECT_GT(canvas->CachedScaledTextures(), 0u);
}

TEST_F(HeadlessFrameTest, ScreenshotToABadPathFailsWithTheFileName) {
    backend->BeginFrame();
    backend->EndFrame();
    std::string error;
    EXPECT_FALSE(backend->SaveScreenshot("/nonexistent-dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace lp
