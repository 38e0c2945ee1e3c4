/*
 * Paints white rounded squares into the image library and registers each as a sprite with borders
 * sized from its corner radius.
 */
#include "app/ProceduralSprites.h"

#include <string>

#include "platform/Image.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

void AddRounded(SpriteRegistry& sprites, ImageLibrary& images, const std::string& name, int size,
                float radius) {
    const Image* image =
        images.Add("procedural/" + name,
                   MakeRoundedRectImage(size, size, radius, Color{1.0f, 1.0f, 1.0f, 1.0f}));
    Sprite sprite;
    // The sprite holds a pointer only, so the image has to outlive it.
    sprite.image = image;
    sprite.size = Vec2{static_cast<float>(size), static_cast<float>(size)};
    // The corners stay whole: the slices start just past the rounding.
    const float inset = radius + 2.0f;
    // The 64 pixel panel gets 20 + 2 = 22 on each border, leaving 20 pixels between them.
    for (float& border : sprite.border) {
        border = inset;
    }
    sprites.Add(name, sprite);
}

}  // namespace

void RegisterProceduralSprites(SpriteRegistry& sprites, ImageLibrary& images) {
    AddRounded(sprites, images, "RoundedButton", 96, 30.0f);
    AddRounded(sprites, images, "RoundedPanel", 64, 20.0f);
}

}  // namespace lp
