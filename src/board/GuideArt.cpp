#include "board/GuideArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/ShapeDrawing.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

using shape::Capsule;
using shape::Coverage;
using shape::Over;
using shape::RoundedBox;
using Point = Vec2;

// Pixels per canvas unit of the drawn pictures (drawn finer than shown, for smooth edges).
constexpr float Detail = 2.0f;

// The hand in canvas units of its 96 x 120 picture (x right, y down): the index finger points
// up and a little left, the fingertip at (24, 8).
float HandShape(Point p) {
    const float finger = Capsule(p, Point{24.0f, 10.0f}, Point{38.0f, 62.0f}, 11.0f);
    const float palm = RoundedBox(p, Point{56.0f, 86.0f}, Point{30.0f, 26.0f}, 15.0f);
    const float thumb = Capsule(p, Point{26.0f, 74.0f}, Point{40.0f, 92.0f}, 9.0f);
    return std::min({finger, palm, thumb});
}

std::unique_ptr<Image> MakeHandImage() {
    const Color outline{0.18f, 0.20f, 0.31f, 1.0f};
    const Color fill{1.0f, 1.0f, 1.0f, 1.0f};
    const Color shadow{0.0f, 0.0f, 0.0f, 0.25f};
    return MakePaintedImageOnUse(
        static_cast<int>(96 * Detail), static_cast<int>(120 * Detail),
        [=](float x, float y, float pixel) {
            const Point p{x / Detail, y / Detail};
            const float d = HandShape(p) * Detail;
            const float s = HandShape(Point{p.x - 3.0f, p.y - 4.0f}) * Detail;
            Color color{0.0f, 0.0f, 0.0f, 0.0f};
            color =
                Over(Color{shadow.r, shadow.g, shadow.b, shadow.a * Coverage((s - 2.0f) / pixel)},
                     color);
            color = Over(Color{outline.r, outline.g, outline.b, Coverage(d / pixel)}, color);
            color =
                Over(Color{fill.r, fill.g, fill.b, Coverage((d + 3.0f * Detail) / pixel)}, color);
            return color;
        });
}

// A rounded arrow head pointing down with a short stem.
std::unique_ptr<Image> MakeArrowImage() {
    return MakePaintedImageOnUse(
        static_cast<int>(56 * Detail), static_cast<int>(56 * Detail),
        [](float x, float y, float pixel) {
            const Point p{x / Detail, y / Detail};
            const float stem = Capsule(p, Point{28.0f, 6.0f}, Point{28.0f, 40.0f}, 6.0f);
            const float left = Capsule(p, Point{10.0f, 26.0f}, Point{28.0f, 46.0f}, 6.0f);
            const float right = Capsule(p, Point{46.0f, 26.0f}, Point{28.0f, 46.0f}, 6.0f);
            const float d = std::min({stem, left, right}) * Detail;
            return Color{1.0f, 1.0f, 1.0f, Coverage(d / pixel)};
        });
}

// The guide's pictures are painted when the guide first shows them (the level screen), not
// at start.
void AddSprite(SpriteRegistry& sprites, ImageLibrary& images, const std::string& name,
               std::unique_ptr<Image> image, Vec2 size) {
    Sprite sprite;
    sprite.image = images.Add("guide/" + name, std::move(image));
    sprite.size = size;
    sprites.Add(name, sprite);
}

}  // namespace

void RegisterGuideSprites(SpriteRegistry& sprites, ImageLibrary& images) {
    AddSprite(sprites, images, "GuideHand", MakeHandImage(), Vec2{96.0f, 120.0f});
    AddSprite(sprites, images, "GuideArrow", MakeArrowImage(), Vec2{56.0f, 56.0f});
}

}  // namespace lp
