#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Image.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

const Color White{1.0f, 1.0f, 1.0f, 1.0f};

// Pixels of one row of an image whose alpha is neither empty nor full.
int SoftPixels(const Image& image, int row) {
    int soft = 0;
    for (int x = 0; x < image.Width(); ++x) {
        const float a = image.GetPixel(x, row).a;
        soft += (a > 0.05f && a < 0.95f) ? 1 : 0;
    }
    return soft;
}

TEST(ImageDetail, AFinerCopyIsTheSamePictureWithEdgesOnePaintedPixelWide) {
    const auto image = MakeSoftCircleImage(16, White, 0.0f);
    const Image& fine = image->Detailed(3.0f);
    ASSERT_EQ(fine.Width(), 48);
    ASSERT_EQ(fine.Height(), 48);
    // The edge is as sharp in painted pixels as the original is in its own (row 10 of the
    // copy is row 3 of the original): about one pixel on each side, not three.
    const int soft = SoftPixels(*image, 3);
    EXPECT_GE(soft, 2);
    EXPECT_LE(SoftPixels(fine, 10), soft + 1);
    // Each 3 x 3 block averages to about the original pixel: the same shape, not a new one.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            float sum = 0.0f;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    sum += fine.GetPixel(3 * x + dx, 3 * y + dy).a;
                }
            }
            EXPECT_NEAR(sum / 9.0f, image->GetPixel(x, y).a, 0.2f) << x << "," << y;
        }
    }
}

TEST(ImageDetail, OneCopyIsKeptAndPaintedAgainOnlyForAnotherStep) {
    int calls = 0;
    auto image = MakePaintedImageOnUse(10, 6, [&calls](float x, float, float pixel) {
        ++calls;
        return Color{x / 10.0f, pixel, 0.0f, 1.0f};
    });
    // At most one output pixel per image pixel, the image itself is drawn.
    EXPECT_EQ(&image->Detailed(1.0f), image.get());
    EXPECT_EQ(&image->Detailed(0.4f), image.get());
    EXPECT_EQ(&image->Detailed(std::nanf("")), image.get());
    EXPECT_EQ(calls, 0);

    const Image& three = image->Detailed(3.0f);
    EXPECT_EQ(three.Width(), 30);
    EXPECT_EQ(three.Height(), 18);
    EXPECT_NEAR(three.GetPixel(0, 0).g, 1.0f / 3.0f, 0.01f);  // told its pixel size
    EXPECT_EQ(calls, 30 * 18);
    // Scales round up to the next step: 2.6 is drawn from the same copy, not painted again.
    EXPECT_EQ(&image->Detailed(2.6f), &three);
    EXPECT_EQ(calls, 30 * 18);

    const Image& two = image->Detailed(1.8f);
    EXPECT_EQ(two.Width(), 20);
    EXPECT_EQ(two.Height(), 12);
    two.Data();
    EXPECT_EQ(calls, 30 * 18 + 20 * 12);

    // A picture without a painter (a file, a plain shader) has no finer copy.
    const auto plain = MakeImage(4, 4, [](float, float) { return White; });
    EXPECT_EQ(&plain->Detailed(3.0f), plain.get());
    // Nor do the pixels at its own size change: painted with one pixel per pixel.
    const auto shader = MakeImage(10, 6, [](float x, float) {
        return Color{x / 10.0f, 1.0f, 0.0f, 1.0f};
    });
    EXPECT_EQ(std::memcmp(shader->Data(), image->Data(), 10 * 6 * 4), 0);
}

// What a 2160 x 3840 window shows of a 32-pixel picture drawn 32 canvas units wide: three
// output pixels per image pixel.
TEST(ImageDetail, ALargeOutputDrawsPicturesPaintedAtItsPixels) {
    std::string error;
    auto backend = CreateHeadlessBackend(PixelSize{2160, 3840}, &error);
    ASSERT_NE(backend, nullptr) << error;
    const auto painted = MakeSoftCircleImage(32, White, 0.0f);
    // The same picture as fixed pixels.
    const auto fixed = MakeImage(32, 32, [&](float x, float y) {
        return painted->GetPixel(static_cast<int>(x), static_cast<int>(y));
    });
    const auto plate = MakeRoundedRectImage(32, 32, 8.0f, White);
    Sprite sliced{plate.get(), {}, {32.0f, 32.0f}, {10.0f, 10.0f, 10.0f, 10.0f}};
    Canvas& canvas = backend->BeginFrame();
    canvas.Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
    canvas.DrawSprite({}, {100, 1000, 32, 32}, Sprite{painted.get(), {}, {32, 32}, {}}, White);
    canvas.DrawSprite({}, {200, 1000, 32, 32}, Sprite{fixed.get(), {}, {32, 32}, {}}, White);
    // Nine-sliced and stretched: the corners keep their size and place on the finer copy.
    canvas.DrawSprite({}, {100, 600, 300, 100}, sliced, White);
    backend->EndFrame();
    test::TempFolder folder{"detail"};
    const std::string path = (folder / "frame.png").string();
    ASSERT_TRUE(backend->SaveWindowScreenshot(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    const auto* pixels = static_cast<const uint8_t*>(frame->pixels);
    const auto red = [&](int x, int y) { return pixels[y * frame->pitch + x * 4]; };
    // A row through both discs 5 units below their tops (canvas y 1027).
    const int row = (1280 - 1027) * 3;
    const auto softIn = [&](int fromX, int toX) {
        int soft = 0;
        for (int x = fromX; x < toX; ++x) {
            soft += (red(x, row) > 12 && red(x, row) < 243) ? 1 : 0;
        }
        return soft;
    };
    const int sharp = softIn(280, 420);
    const int blurred = softIn(580, 720);
    EXPECT_GE(sharp, 2);  // still anti-aliased
    EXPECT_LE(sharp, 4);  // about one pixel on each side
    EXPECT_GT(blurred, sharp + 2);
    // The sliced plate: solid just inside its left and right ends and its top, empty outside.
    const int plateRow = (1280 - 650) * 3;
    EXPECT_GT(red(100 * 3 + 3, plateRow), 230);
    EXPECT_LT(red(100 * 3 - 2, plateRow), 20);
    EXPECT_GT(red(400 * 3 - 4, plateRow), 230);
    EXPECT_LT(red(400 * 3 + 1, plateRow), 20);
    EXPECT_GT(red(250 * 3, (1280 - 699) * 3 + 1), 230);
    // The rounded corner is the corner's radius in canvas units (8), not bigger or smaller.
    EXPECT_LT(red(100 * 3 + 2, (1280 - 699) * 3), 20);
    EXPECT_GT(red(108 * 3, (1280 - 697) * 3), 230);
    SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace lp
