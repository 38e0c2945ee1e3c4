#include <gtest/gtest.h>

#include "platform/sdl/CanvasFit.h"

namespace lp {
namespace {

struct FitCase {
    Vec2 screen;
    float scale;
    Vec2 offset;
};

TEST(CanvasFit, ScalesWithoutStretchingAndCentres) {
    const FitCase cases[] = {
        {{720, 1280}, 1.0f, {0, 0}},     // exact
        {{360, 640}, 0.5f, {0, 0}},      // same shape, smaller
        {{1440, 1280}, 1.0f, {360, 0}},  // wide: bars left and right
        {{720, 1600}, 1.0f, {0, 160}},   // tall phone: bars top and bottom
        {{1920, 1080}, 0.84375f, {656.25f, 0}},
        {{1080, 2400}, 1.5f, {0, 240}},
    };
    for (const FitCase& c : cases) {
        const CanvasFit fit = CanvasFit::ForScreen(c.screen);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(fit.offset.x, c.offset.x) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(fit.offset.y, c.offset.y) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(CanvasFit, FlipsYAndRoundTrips) {
    const CanvasFit fit = CanvasFit::ForScreen({1920, 1080});
    // Canvas bottom-left is the screen's lower-left corner of the canvas area.
    const Vec2 bottomLeft = fit.CanvasToScreen({0, 0});
    EXPECT_FLOAT_EQ(bottomLeft.x, 656.25f);
    EXPECT_FLOAT_EQ(bottomLeft.y, 1080.0f);
    const Vec2 topRight = fit.CanvasToScreen({CanvasWidth, CanvasHeight});
    EXPECT_FLOAT_EQ(topRight.x, 1920.0f - 656.25f);
    EXPECT_FLOAT_EQ(topRight.y, 0.0f);
    for (const Vec2 p : {Vec2{0, 0}, Vec2{360, 640}, Vec2{12.5f, 1270}, Vec2{-10, 1300}}) {
        const Vec2 back = fit.ScreenToCanvas(fit.CanvasToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

struct MappingCase {
    const char* what;
    Vec2 points;  // window size in points
    Vec2 pixels;  // drawable size in pixels
    Vec2 point;   // a mouse position in points
    Vec2 canvas;  // where it lands
};

TEST(WindowMapping, PointsLandWhereTheCanvasIsDrawnInPixels) {
    const MappingCase cases[] = {
        {"one pixel a point", {720, 1280}, {720, 1280}, {360, 320}, {360, 960}},
        {"two pixels a point", {360, 640}, {720, 1280}, {90, 160}, {180, 960}},
        {"two a point, bars beside", {720, 640}, {1440, 1280}, {180, 640}, {0, 0}},
        {"two a point, far corner", {720, 640}, {1440, 1280}, {540, 0}, {720, 1280}},
        {"one and a half, rounded drawable", {480, 853}, {720, 1280}, {240, 426.5f}, {360, 640}},
        {"three a point, bars above", {720, 1600}, {2160, 4800}, {0, 160}, {0, 1280}},
    };
    for (const MappingCase& c : cases) {
        const WindowMapping mapping = WindowMapping::For(c.points, c.pixels);
        const Vec2 at = mapping.PointToCanvas(c.point);
        EXPECT_NEAR(at.x, c.canvas.x, 0.05f) << c.what;
        EXPECT_NEAR(at.y, c.canvas.y, 0.05f) << c.what;
        // A touch is a fraction of the window: the same place.
        const Vec2 touch = mapping.TouchToCanvas({c.point.x / c.points.x, c.point.y / c.points.y});
        EXPECT_NEAR(touch.x, c.canvas.x, 0.05f) << c.what;
        EXPECT_NEAR(touch.y, c.canvas.y, 0.05f) << c.what;
        // What is drawn at a canvas point is under the pointer at that point.
        for (const Vec2 p : {Vec2{0, 0}, Vec2{100, 1200}, Vec2{719, 1}}) {
            const Vec2 drawn = mapping.fit.CanvasToScreen(p);
            const Vec2 back = mapping.PointToCanvas(
                {drawn.x * c.points.x / c.pixels.x, drawn.y * c.points.y / c.pixels.y});
            EXPECT_NEAR(back.x, p.x, 0.01f) << c.what;
            EXPECT_NEAR(back.y, p.y, 0.01f) << c.what;
        }
    }
}

TEST(CanvasFit, DegenerateScreenStaysFinite) {
    const CanvasFit fit = CanvasFit::ForScreen({0, 0});
    EXPECT_GT(fit.scale, 0.0f);
    const Vec2 p = fit.ScreenToCanvas({0, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace lp
