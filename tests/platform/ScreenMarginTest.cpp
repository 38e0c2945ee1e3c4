/*
 * Renders a small scene to a headless backend at several output sizes, saves it as PNG and checks
 * single pixels of the result. MarginFrame builds and draws the scene once in its constructor;
 * Save then writes either the whole output or the canvas area, and Picture reads that file back.
 * The checks show that a full-canvas image spreads into the margins while other content is clipped
 * at the canvas edge.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/EngineTestSupport.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Node.h"
#include "platform/WindowPlacement.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

// One PNG read back as RGBA, pixels addressed from the top left as stored.
class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        if (SDL_Surface* loaded = IMG_Load(path.string().c_str())) {
            // RGBA32 puts the bytes in the order red, green, blue, alpha whatever the machine's
            // byte order, which Rgb relies on. If loading or converting fails, surface stays null
            // and Ok returns false.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
    bool Ok() const { return surface != nullptr; }
    PixelSize Size() const { return {surface->w, surface->h}; }
    uint32_t Rgb(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }

private:
    SDL_Surface* surface = nullptr;
};

constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Blue = 0x0000FF;

// A frame at the given output size: a full-canvas background whose left half is red and right
// half green (so its placement shows), and a blue square half outside the canvas's left edge.
struct MarginFrame {
    explicit MarginFrame(PixelSize size) {
        std::string error;
        backend = CreateHeadlessBackend(size, &error);
        EXPECT_NE(backend, nullptr) << error;
        halves = MakeImage(512, 8, [](float x, float) {
            return x < 256.0f ? Color::FromRgb(Red) : Color::FromRgb(Green);
        });
        Node& back = fixture.Screen().CreateChild("Back");
        back.localPosition = {CanvasWidth / 2, CanvasHeight / 2};
        back.size = {CanvasWidth, CanvasHeight};
        back.AddComponent<ImageView>(Sprite{halves.get(), {}, {}, {}});
        Node& square = fixture.Screen().CreateChild("Square");
        square.localPosition = {0, CanvasHeight / 2};
        // Centred on x = 0, the square spans -50 to 50, and only 0 to 50 lies inside the canvas.
        square.size = {100, 100};
        square.AddComponent<ImageView>().color = Color::FromRgb(Blue);
        Canvas& canvas = backend->BeginFrame();
        fixture.engine.Render(canvas);
        backend->EndFrame();
    }
    std::filesystem::path Save(bool whole) {
        const std::filesystem::path path = folder / (whole ? "whole.png" : "canvas.png");
        std::string error;
        EXPECT_TRUE(whole ? backend->SaveWindowScreenshot(path.string(), error)
                          : backend->SaveScreenshot(path.string(), error))
            << error;
        return path;
    }

    test::TempFolder folder{"margins"};
    test::EngineFixture fixture;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Image> halves;
};

TEST(ScreenMargins, AFullScreenPictureFillsTheMarginsKeepingItsShapeAndCentre) {
    struct Case {
        PixelSize output;
        PixelSize canvasArea;
    };
    // The canvas is fitted whole into the output: 720 / 1280 gives scale 0.5625 and 405 x 720 with
    // side margins, while 480 / 720 gives 480 x 853 with margins above and below.
    for (const Case& c : {Case{{1280, 720}, {405, 720}}, Case{{480, 1000}, {480, 853}}}) {
        SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
        MarginFrame frame(c.output);
        const Picture whole(frame.Save(true));
        ASSERT_TRUE(whole.Ok());
        EXPECT_EQ(whole.Size(), c.output);
        const int midY = c.output.height / 2;
        const int highY = c.output.height / 4;  // above the square
        // No black bars: the picture reaches every edge, its halves meeting at the centre.
        EXPECT_EQ(whole.Rgb(0, highY), Red);
        EXPECT_EQ(whole.Rgb(c.output.width - 1, highY), Green);
        // Eight pixels to each side of the centre keep clear of any blending where red meets
        // green.
        EXPECT_EQ(whole.Rgb(c.output.width / 2 - 8, 0), Red);
        EXPECT_EQ(whole.Rgb(c.output.width / 2 + 8, c.output.height - 1), Green);
        // What is not full-screen stays inside the canvas: the square's outer half is cut off.
        const int canvasLeft = (c.output.width - c.canvasArea.width) / 2;
        EXPECT_EQ(whole.Rgb(canvasLeft + 3, midY), Blue);
        // The tall output has no side margin, so canvasLeft is 0 and there is no pixel to its
        // left; the wide one has (1280 - 405) / 2 = 437.
        if (canvasLeft > 3) {
            EXPECT_EQ(whole.Rgb(canvasLeft - 3, midY), Red);
        }
        const Picture canvas(frame.Save(false));
        ASSERT_TRUE(canvas.Ok());
        EXPECT_EQ(canvas.Size(), c.canvasArea);
    }
}

TEST(ScreenMargins, TheCanvasSizeDrawsAsBefore) {
    MarginFrame frame({720, 1280});
    const Picture whole(frame.Save(true));
    ASSERT_TRUE(whole.Ok());
    EXPECT_EQ(whole.Size(), (PixelSize{720, 1280}));
    EXPECT_EQ(whole.Rgb(0, 640), Blue);
    // The visible part of the square ends at x = 50, so 100 shows the background.
    EXPECT_EQ(whole.Rgb(100, 640), Red);
    EXPECT_EQ(whole.Rgb(719, 640), Green);
    EXPECT_EQ(Picture(frame.Save(false)).Size(), (PixelSize{720, 1280}));
}

}  // namespace
}  // namespace lp
