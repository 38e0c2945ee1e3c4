/*
 * Paints the daily reward's pictures pixel by pixel and puts them into the image library and the
 * sprite registry. Apart from the light glow, they are stacks of shapes: a shape gives a distance
 * from the point, Layer turns it into a soft-edged colour over what is below, and later layers
 * cover earlier ones. Painting is deferred, so the paint functions keep copies of what they need.
 * Registration has to come before LoginPanel binds its elements, because the panel looks these
 * sprites up by name then.
 */
#include "screens/LoginArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "platform/Image.h"
#include "platform/ShapeDrawing.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

using shape::Capsule;
using shape::Coverage;
using shape::Covered;
using shape::Disc;
using shape::Over;
using shape::RoundedBox;

// Pixels per canvas unit (drawn finer than shown, for smooth edges).
constexpr float Detail = 2.0f;
constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color Clear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color Ribbon{1.0f, 0.85f, 0.30f, 1.0f};
constexpr Color BoxColors[3] = {
    {0.95f, 0.36f, 0.33f, 1.0f}, {0.30f, 0.59f, 1.0f, 1.0f}, {0.18f, 0.75f, 0.49f, 1.0f}};

Color Darker(Color color, float amount) {
    return Color{color.r * (1.0f - amount), color.g * (1.0f - amount), color.b * (1.0f - amount),
                 color.a};
}

// A picture of w x h canvas units; paint gets a point in those units (x right, y down) and the
// painted pixels per unit. It is painted when first drawn: most runs never show the daily
// reward, and painting all its pictures would take longer than the rest of the start.
std::unique_ptr<Image> Draw(float w, float h, std::function<Color(Vec2, float)> paint) {
    // A picture of 160 x 160 units becomes 320 x 320 pixels. The paint function is moved into the
    // callback because it runs after this call has returned.
    return MakePaintedImageOnUse(static_cast<int>(w * Detail), static_cast<int>(h * Detail),
                                 [paint = std::move(paint)](float x, float y, float pixel) {
                                     return paint(Vec2{x / Detail, y / Detail}, Detail / pixel);
                                 });
}

// Layers a shape (distance in canvas units) of one colour over what is below.
Color Layer(Color under, Color color, float distance, float detail) {
    // The distance is scaled from canvas units to painted pixels first, so the soft edge keeps its
    // width in pixels whatever the detail.
    return Over(Covered(color, Coverage(distance * detail)), under);
}

// The box body and its vertical ribbon, top edge at `top`.
Color PaintBody(Vec2 p, float detail, Color box, float top, float bottom) {
    Color c = Clear;
    const float middle = (top + bottom) * 0.5f;
    const float half = (bottom - top) * 0.5f;
    // The darker copy sits 4 units lower and shows as a rim, so a picture needs that much room
    // under `bottom`: 150 ends at 154 of 160.
    c = Layer(c, Darker(box, 0.25f),
              RoundedBox(p, Vec2{80.0f, middle + 4.0f}, Vec2{62.0f, half}, 12.0f), detail);
    c = Layer(c, box, RoundedBox(p, Vec2{80.0f, middle}, Vec2{62.0f, half}, 12.0f), detail);
    c = Layer(c, Ribbon, RoundedBox(p, Vec2{80.0f, middle}, Vec2{12.0f, half}, 2.0f), detail);
    return c;
}

// The lid band and the bow, lid centre at (cx, cy).
Color PaintLid(Vec2 p, float detail, Color box, float cx, float cy, Color under) {
    Color c = under;
    // The two bow loops go first, so the lid band covers their lower ends; the knot goes last. The
    // loops reach 51 units above cy (40 plus the radius 11), so cy = 64 in the lid picture leaves
    // 13 units free.
    c = Layer(c, Ribbon,
              Capsule(p, Vec2{cx - 6.0f, cy - 22.0f}, Vec2{cx - 30.0f, cy - 40.0f}, 11.0f), detail);
    c = Layer(c, Ribbon,
              Capsule(p, Vec2{cx + 6.0f, cy - 22.0f}, Vec2{cx + 30.0f, cy - 40.0f}, 11.0f), detail);
    c = Layer(c, Darker(box, 0.2f), RoundedBox(p, Vec2{cx, cy + 3.0f}, Vec2{72.0f, 18.0f}, 9.0f),
              detail);
    c = Layer(c, Darker(box, -0.08f), RoundedBox(p, Vec2{cx, cy}, Vec2{72.0f, 18.0f}, 9.0f),
              detail);
    c = Layer(c, Ribbon, RoundedBox(p, Vec2{cx, cy}, Vec2{13.0f, 18.0f}, 2.0f), detail);
    c = Layer(c, Darker(Ribbon, 0.15f), Disc(p, Vec2{cx, cy - 22.0f}, 8.0f), detail);
    return c;
}

std::unique_ptr<Image> MakeClosedBox(Color box) {
    return Draw(160.0f, 160.0f, [box](Vec2 p, float detail) {
        // The lid is centred at 62 with a half height of 18, so it ends at 80 and hides the body's
        // top edge at 70.
        const Color body = PaintBody(p, detail, box, 70.0f, 150.0f);
        return PaintLid(p, detail, box, 80.0f, 62.0f, body);
    });
}

std::unique_ptr<Image> MakeBoxBottom(Color box) {
    return Draw(160.0f, 120.0f, [box](Vec2 p, float detail) {
        Color c = PaintBody(p, detail, box, 20.0f, 112.0f);
        // The dark inside of the open box.
        return Layer(c, Darker(box, 0.55f),
                     RoundedBox(p, Vec2{80.0f, 22.0f}, Vec2{56.0f, 6.0f}, 6.0f), detail);
    });
}

std::unique_ptr<Image> MakeBoxLid(Color box) {
    return Draw(170.0f, 90.0f, [box](Vec2 p, float detail) {
        return PaintLid(p, detail, box, 85.0f, 64.0f, Clear);
    });
}

// A goods picture: a disc of `disc` colour with a lighter rim, and a white symbol over it.
std::unique_ptr<Image> MakeGoods(Color disc, const std::function<float(Vec2)>& symbol) {
    // `symbol` is copied into the callback, since the caller's object may be gone when the picture
    // is painted.
    return Draw(128.0f, 128.0f, [disc, symbol](Vec2 p, float detail) {
        Color c = Clear;
        c = Layer(c, Darker(disc, 0.3f), Disc(p, Vec2{64.0f, 67.0f}, 58.0f), detail);
        c = Layer(c, disc, Disc(p, Vec2{64.0f, 63.0f}, 58.0f), detail);
        // This inner disc of radius 46 is the lighter part; the 12 units around it keep the base
        // colour.
        c = Layer(c, Darker(disc, -0.12f), Disc(p, Vec2{64.0f, 63.0f}, 46.0f), detail);
        return Layer(c, White, symbol(p), detail);
    });
}

float RefreshSymbol(Vec2 p) {
    constexpr float Pi = std::numbers::pi_v<float>;
    const Vec2 c{64.0f, 63.0f};
    // Distance to a circle of radius 26, less a half width of 7: the ring covers radii 19 to 33.
    const float ring = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - 26.0f) - 7.0f;
    // A gap at the upper right, where the arrow head sits.
    const float angle = std::atan2(c.y - p.y, p.x - c.x);
    // The gap runs from 27 to 99 degrees, anticlockwise from the right. There the max below gives
    // at least 999, far outside the shape; elsewhere the term is -1 and leaves the ring's edge
    // alone.
    const float gap = (angle > 0.15f * Pi && angle < 0.55f * Pi) ? 1e3f : 0.0f;
    const Vec2 tip{c.x + 26.0f * std::cos(0.15f * Pi), c.y - 26.0f * std::sin(0.15f * Pi)};
    const float head = std::min(Capsule(p, tip, Vec2{tip.x - 16.0f, tip.y - 10.0f}, 6.0f),
                                Capsule(p, tip, Vec2{tip.x + 4.0f, tip.y - 19.0f}, 6.0f));
    return std::min(std::max(ring, gap - 1.0f), head);
}

// Not a true distance: the sum of the roots is 1 on the outline, so the value is 0 there, -18 at
// the big star's centre and positive outside. Its points reach 34 units, to x = 98 on the right.
float MagicSymbol(Vec2 p) {
    const Vec2 c{64.0f, 63.0f};
    const float dx = std::fabs(p.x - c.x) / 34.0f;
    const float dy = std::fabs(p.y - c.y) / 34.0f;
    // A four-pointed sparkle (an astroid), and a small one beside it.
    const float big = (std::sqrt(dx) + std::sqrt(dy) - 1.0f) * 18.0f;
    const float sx = std::fabs(p.x - 90.0f) / 12.0f;
    const float sy = std::fabs(p.y - 36.0f) / 12.0f;
    const float small = (std::sqrt(sx) + std::sqrt(sy) - 1.0f) * 7.0f;
    return std::min(big, small);
}

float BrushSymbol(Vec2 p) {
    // The rounded ends of the thin handle and the thicker tip overlap, so the min of both reads as
    // one brush.
    const float handle = Capsule(p, Vec2{86.0f, 34.0f}, Vec2{60.0f, 68.0f}, 7.0f);
    const float tip = Capsule(p, Vec2{56.0f, 74.0f}, Vec2{42.0f, 92.0f}, 12.0f);
    return std::min(handle, tip);
}

std::unique_ptr<Image> MakeCoin() {
    const Color gold{1.0f, 0.78f, 0.22f, 1.0f};
    return Draw(128.0f, 128.0f, [gold](Vec2 p, float detail) {
        Color c = Clear;
        c = Layer(c, Darker(gold, 0.3f), Disc(p, Vec2{64.0f, 67.0f}, 58.0f), detail);
        c = Layer(c, gold, Disc(p, Vec2{64.0f, 63.0f}, 58.0f), detail);
        c = Layer(c, Color{1.0f, 0.9f, 0.55f, 1.0f}, Disc(p, Vec2{64.0f, 63.0f}, 44.0f), detail);
        return Layer(c, Darker(gold, 0.15f), shape::Star(p, Vec2{64.0f, 65.0f}, 30.0f), detail);
    });
}

std::unique_ptr<Image> MakeLight() {
    return Draw(256.0f, 256.0f, [](Vec2 p, float) {
        const float dx = p.x - 128.0f;
        const float dy = p.y - 128.0f;
        const float r = std::hypot(dx, dy) / 128.0f;
        const float rays = 0.5f + 0.5f * std::cos(12.0f * std::atan2(dy, dx));
        const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
        const float glow = std::clamp(1.0f - r * 1.6f, 0.0f, 1.0f);
        // fade is 0 from r = 1 on, which leaves the corners clear, and glow already from r =
        // 0.625. At the centre the sum is 0.8 + 0.5 = 1.3, so the clamp is needed.
        const float a = std::clamp(
            fade * fade * (0.15f + 0.65f * std::pow(rays, 3.0f)) + 0.5f * glow * glow, 0.0f, 1.0f);
        return Color{1.0f, 1.0f, 1.0f, a};
    });
}

void AddSprite(SpriteRegistry& sprites, ImageLibrary& images, const std::string& name,
               std::unique_ptr<Image> image, Vec2 size) {
    Sprite sprite;
    sprite.image = images.Add("daily/" + name, std::move(image));
    // In canvas units, not bitmap pixels; it has to match the size given to Draw to keep the
    // picture's proportions.
    sprite.size = size;
    sprites.Add(name, sprite);
}

}  // namespace

void RegisterLoginSprites(SpriteRegistry& sprites, ImageLibrary& images) {
    for (int i = 0; i < 3; ++i) {
        // The number is the gift's position in the panel: LoginPanel asks for a bottom and a lid
        // by gift index, and an index without a picture here gets an empty sprite and a warning.
        const std::string index = std::to_string(i);
        AddSprite(sprites, images, "DailyBox" + index, MakeClosedBox(BoxColors[i]),
                  Vec2{160.0f, 160.0f});
        AddSprite(sprites, images, "DailyBoxBottom" + index, MakeBoxBottom(BoxColors[i]),
                  Vec2{160.0f, 120.0f});
        AddSprite(sprites, images, "DailyBoxLid" + index, MakeBoxLid(BoxColors[i]),
                  Vec2{170.0f, 90.0f});
    }
    AddSprite(sprites, images, "DailyGoodsCoin", MakeCoin(), Vec2{128.0f, 128.0f});
    AddSprite(sprites, images, "DailyGoodsRefresh",
              MakeGoods(Color{0.24f, 0.65f, 0.96f, 1.0f}, RefreshSymbol), Vec2{128.0f, 128.0f});
    AddSprite(sprites, images, "DailyGoodsMagic",
              MakeGoods(Color{0.61f, 0.36f, 0.96f, 1.0f}, MagicSymbol), Vec2{128.0f, 128.0f});
    AddSprite(sprites, images, "DailyGoodsBrush",
              MakeGoods(Color{0.18f, 0.75f, 0.49f, 1.0f}, BrushSymbol), Vec2{128.0f, 128.0f});
    AddSprite(sprites, images, "DailyLight", MakeLight(), Vec2{256.0f, 256.0f});
}

}  // namespace lp
