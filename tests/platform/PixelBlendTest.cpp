#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/Image.h"
#include "platform/RichText.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {
namespace {

// Owns an ARGB8888 surface.
struct Argb {
    Argb(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Argb() { SDL_FreeSurface(surface); }
    uint32_t& At(int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                           y * surface->pitch)[x];
    }
    SDL_Surface* surface;
};

// Random pixels with many clear and opaque ones, as sprites and text have.
void Fill(Argb& image, std::mt19937& random, bool opaque) {
    for (int y = 0; y < image.surface->h; ++y) {
        for (int x = 0; x < image.surface->w; ++x) {
            uint32_t p = random();
            switch (random() % 4) {
                case 0:
                    p &= 0x00FFFFFFu;
                    break;
                case 1:
                    p |= 0xFF000000u;
                    break;
                default:
                    break;
            }
            image.At(x, y) = opaque ? p | 0xFF000000u : p;
        }
    }
}

// What SDL's own blit draws is what the blend functions must draw, pixel for pixel: every alpha
// modulation, translucent and opaque destinations, rows whose length is no multiple of four,
// the clip and the picture's edges cutting the source, a panel and text growing every frame
// (a panel's pop: new copies each frame, its one-colour centre filled), and copies drawn at one
// part alpha frame after frame (premultiplied once, from the second frame on).
TEST(PixelBlendTest, DrawsWhatSdlsSoftwareBlitDraws) {
    struct Case {
        uint8_t alpha;
        bool replace;
        bool opaqueTarget;
        SDL_Point at;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {255, false, true, {3, 2}, {0, 0, 64, 40}},   {255, false, false, {0, 0}, {0, 0, 64, 40}},
        {184, false, true, {5, 1}, {0, 0, 64, 40}},   {184, false, false, {0, 0}, {0, 0, 64, 40}},
        {1, false, true, {-7, -3}, {2, 4, 33, 21}},   {254, false, true, {50, 30}, {0, 0, 64, 40}},
        {128, false, false, {-2, 9}, {9, 0, 13, 40}}, {255, true, true, {4, -5}, {1, 1, 50, 30}},
        {0, false, true, {0, 0}, {0, 0, 64, 40}},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << int{c.alpha} << " replace " << c.replace
                                        << " at " << c.at.x << "," << c.at.y);
        Argb source(37, 23);
        Argb expected(64, 40);
        Argb drawn(64, 40);
        Fill(source, random, false);
        Fill(expected, random, c.opaqueTarget);
        std::memcpy(drawn.surface->pixels, expected.surface->pixels,
                    static_cast<size_t>(expected.surface->pitch) * 40);

        SDL_SetSurfaceBlendMode(source.surface,
                                c.replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(source.surface, c.alpha);
        SDL_SetClipRect(expected.surface, &c.clip);
        SDL_Rect place{c.at.x, c.at.y, source.surface->w, source.surface->h};
        ASSERT_EQ(SDL_BlitSurface(source.surface, nullptr, expected.surface, &place), 0);

        BlitArgb(*source.surface, *drawn.surface, c.at, c.clip,
                 c.replace ? BlitBlend::Replace : BlitBlend::Blend, c.alpha);
        int different = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (drawn.At(x, y) != expected.At(x, y) && different++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << drawn.At(x, y)
                                  << " instead of " << expected.At(x, y);
                }
            }
        }
        EXPECT_EQ(different, 0);
    }
}

// Resized copies are filtered as SDL's own linear stretch filters them, pixel for pixel: up and
// down, by a pixel and many times over, one axis only, the smallest sources, a part of the source
// away from its corner, odd widths.
TEST(PixelBlendTest, StretchesAsSdlsLinearStretch) {
    struct Case {
        SDL_Rect part;
        int w, h;
    };
    const Case cases[] = {
        {{0, 0, 128, 128}, 192, 192}, {{0, 0, 128, 128}, 61, 147}, {{3, 5, 37, 23}, 36, 22},
        {{0, 0, 37, 23}, 38, 24},     {{0, 0, 2, 2}, 45, 7},       {{1, 1, 2, 3}, 1, 1},
        {{0, 0, 50, 40}, 50, 97},     {{0, 0, 50, 40}, 3, 40},     {{7, 2, 41, 33}, 333, 5},
        {{0, 0, 64, 48}, 64, 48},
    };
    std::mt19937 random(11);
    StretchScratch scratch;  // kept from case to case, as the canvas keeps it
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.part.w << "x" << c.part.h << " to " << c.w << "x" << c.h);
        Argb source(c.part.x + c.part.w + 3, c.part.y + c.part.h + 2);
        Fill(source, random, false);
        Argb expected(c.w, c.h);
        Argb drawn(c.w, c.h);
        SDL_Rect part = c.part;
        SDL_Rect whole{0, 0, c.w, c.h};
        ASSERT_EQ(SDL_SoftStretchLinear(source.surface, &part, expected.surface, &whole), 0);
#if defined(__SSE2__)
        ASSERT_TRUE(StretchLinear(*source.surface, c.part, *drawn.surface, scratch));
#else
        GTEST_SKIP() << "resized by SDL where its filter is not matched";
#endif
        int different = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                if (drawn.At(x, y) != expected.At(x, y) && different++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << drawn.At(x, y)
                                  << " instead of " << expected.At(x, y);
                }
            }
        }
        EXPECT_EQ(different, 0);
    }
    Argb one(1, 9);
    Argb out(4, 4);
    EXPECT_FALSE(
        StretchLinear(*one.surface, {0, 0, 1, 9}, *out.surface, scratch));  // SDL resizes that
}

// A software renderer drawing into its own 720 x 1280 surface, with a canvas on it that draws
// kept copies straight into the surface or through the renderer.
struct SoftwareCanvas {
    explicit SoftwareCanvas(bool direct)
        : picture(720, 1280),
          renderer(SDL_CreateSoftwareRenderer(picture.surface)),
          canvas(renderer, direct ? picture.surface : nullptr) {}
    ~SoftwareCanvas() {
        canvas.DropTextures();
        SDL_DestroyRenderer(renderer);
    }
    Argb picture;
    SDL_Renderer* renderer;
    SdlCanvas canvas;
};

// The whole frame drawn straight into the surface is the frame the renderer draws, pixel for
// pixel, in the first frame (copies made) and the next (copies reused).
TEST(PixelBlendTest, DrawingStraightIntoTheSurfaceKeepsEveryPixel) {
    auto glow = MakeSoftCircleImage(64, Color{1.0f, 0.9f, 0.5f, 1.0f});
    auto tile = MakeRoundedRectImage(48, 48, 10.0f, Color{0.3f, 0.6f, 0.9f, 1.0f});
    auto opaque = MakeImage(8, 8, [](float x, float y) {
        return Color{x / 8.0f, y / 8.0f, 0.5f, 1.0f};
    });
    auto faint = MakeRoundedRectImage(96, 96, 28.0f, Color{1.0f, 1.0f, 1.0f, 0.14f}, 1.5f);
    Sprite sliced{tile.get(), {}, {}, {12, 12, 12, 12}};
    Sprite backing{faint.get(), {}, {}, {32, 32, 32, 32}};
    TextStyle style;
    style.language = "en";
    const TextLayout text = LayoutText("Level <color=#FFCC00>12</color>", style);
    const auto draw = [&](Canvas& canvas) {
        canvas.DrawSprite({}, {0, 0, 720, 1280}, Sprite{opaque.get(), {}, {}, {}}, Color{});
        canvas.DrawSprite({}, {100.4f, 300.2f, 300, 300}, Sprite{glow.get(), {}, {}, {}},
                          Color{1, 1, 1, 0.6f});
        canvas.DrawSprite({}, {40, 700, 500, 120}, sliced, Color{1, 0.8f, 0.8f, 1});
        canvas.DrawSprite({}, {40, 200, 640, 640}, backing, Color{});
        canvas.DrawSprite({}, {140, 100, 300, 200}, backing, Color{0.5f, 1, 1, 0.5f});
        canvas.FillRoundedRect({}, {0, 0, 720, 1280}, 0, Color{0.04f, 0.03f, 0.14f, 0.72f});
        canvas.PushClip({60, 650, 200, 200});
        canvas.FillRoundedRect({}, {30.3f, 640.6f, 300, 90}, 18, Color{1, 1, 1, 0.93f});
        canvas.DrawText({}, text, {50, 720}, Color{1, 1, 1, 0.8f});
        canvas.PopClip();
        canvas.DrawText({}, text, {300, 1000}, Color{});
        canvas.DrawSprite({}, {-20, 1200, 100, 100}, sliced, Color{1, 1, 1, 0.5f});
    };
    const auto grow = [&](Canvas& canvas, int frame) {
        const float scale = 0.61f + 0.17f * static_cast<float>(frame);
        const Affine2 popping = Affine2::FromTrs({360.5f, 640.3f}, 0, {scale, scale});
        canvas.DrawSprite(popping, {-300, -410, 600, 820}, sliced, Color{0.95f, 0.93f, 1, 1});
        canvas.DrawSprite(popping, {-280, -100, 556, 440}, backing, Color{1, 1, 1, 0.7f});
        canvas.DrawText(popping, text, {-150, 0}, Color{0.2f, 0.2f, 0.35f, 1});
    };
    SoftwareCanvas throughRenderer(false);
    SoftwareCanvas straight(true);
    for (int frame = 0; frame < 4; ++frame) {
        for (SoftwareCanvas* software : {&throughRenderer, &straight}) {
            software->canvas.BeginFrame(CanvasFit{});
            draw(software->canvas);
            grow(software->canvas, frame);
            software->canvas.EndFrame();
            SDL_RenderFlush(software->renderer);
        }
        int different = 0;
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 720; ++x) {
                const uint32_t a = throughRenderer.picture.At(x, y);
                const uint32_t b = straight.picture.At(x, y);
                if (a != b && different++ < 3) {
                    ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": "
                                  << std::hex << b << " instead of " << a;
                }
            }
        }
        EXPECT_EQ(different, 0) << "frame " << frame;
    }
    EXPECT_GT(straight.canvas.CachedScaledTextures(), 4u);
}

// Turned sprites and text: drawn by the canvas itself while they move, they look like the
// renderer's triangles (the odd pixel along an edge takes its neighbour's texel); standing still,
// they are kept from the second frame on, with the renderer's very pixels.
TEST(PixelBlendTest, TurnedQuadsLookLikeTheRenderersTriangles) {
    auto glow = MakeSoftCircleImage(512, Color{1.0f, 0.9f, 0.5f, 1.0f});
    auto tile = MakeRoundedRectImage(48, 48, 10.0f, Color{0.3f, 0.6f, 0.9f, 1.0f});
    Sprite sliced{tile.get(), {}, {}, {12, 12, 12, 12}};
    TextStyle style;
    style.language = "en";
    const TextLayout text = LayoutText("W", style);
    SoftwareCanvas throughRenderer(false);
    SoftwareCanvas straight(true);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        for (SoftwareCanvas* software : {&throughRenderer, &straight}) {
            Canvas& canvas = software->canvas;
            software->canvas.BeginFrame(CanvasFit{});
            canvas.Clear(Color{0.2f, 0.1f, 0.4f, 1});
            const Affine2 tilted = Affine2::FromTrs({500.3f, 420.7f}, 0.21f, {1, 1});
            canvas.DrawSprite(tilted, {-55, -55, 110, 110}, sliced, Color{1, 1, 1, 0.19f});
            canvas.DrawText(tilted, text, {-30, 40}, Color{1, 0.9f, 0.9f, 0.4f});
            const float turn = 0.4f + 0.7f * static_cast<float>(frame);
            canvas.DrawSprite(Affine2::FromTrs({360, 900}, turn, {1, 1}), {-190, -190, 380, 380},
                              Sprite{glow.get(), {}, {}, {}}, Color{1, 0.88f, 0.54f, 0.9f});
            canvas.PushClip({0, 100, 300, 200});
            canvas.DrawSprite(Affine2::FromTrs({150, 150}, -turn, {0.5f, 2.0f}),
                              {-100, -50, 200, 100}, sliced, Color{});
            canvas.PopClip();
            software->canvas.EndFrame();
            SDL_RenderFlush(software->renderer);
        }
        int apart = 0;  // visibly different pixels
        int differentInTile = 0;
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 720; ++x) {
                const uint32_t a = throughRenderer.picture.At(x, y);
                const uint32_t b = straight.picture.At(x, y);
                int channel = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    channel = std::max(channel, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                         static_cast<int>((b >> shift) & 0xFF)));
                }
                apart += channel > 8 ? 1 : 0;
                differentInTile += a != b && x > 420 && x < 580 && y > 780 && y < 940 ? 1 : 0;
            }
        }
        // A pixel on an edge that one side takes and the other does not is as far apart as the
        // colours are; there are some 1500 such pixels along the edges, and no others.
        EXPECT_LT(apart, 600);
        if (frame > 0) {
            EXPECT_EQ(differentInTile, 0);  // kept
        }
    }
}

}  // namespace
}  // namespace lp
