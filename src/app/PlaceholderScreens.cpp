/*
 * Supplies two white rounded sprites and a bare pair of screens whose buttons lead to each other.
 * The sprites are drawn and stored as soon as their function is called, while the button wiring is
 * only registered and waits until ScreenSetups runs it on a built tree.
 */
#include "app/PlaceholderScreens.h"

#include "app/AppContext.h"
#include "app/ScreenSetups.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

// A white rounded rectangle, nine-sliced so that it stretches to any button or panel size
// without bending its corners; layouts tint it.
void AddRounded(SpriteRegistry& sprites, ImageLibrary& images, const std::string& name, int size,
                float radius) {
    const Image* image =
        images.Add("procedural/" + name,
                   MakeRoundedRectImage(size, size, radius, Color{1.0f, 1.0f, 1.0f, 1.0f}));
    Sprite sprite;
    sprite.image = image;
    sprite.size = Vec2{static_cast<float>(size), static_cast<float>(size)};
    // Two pixels past the curve: 30 + 2 = 32 for the 96 pixel button, which leaves a 32 pixel
    // middle to stretch.
    const float inset = radius + 2.0f;
    for (float& border : sprite.border) {
        border = inset;
    }
    sprites.Add(name, sprite);
}

void LoadOnClick(Node& tree, std::string_view buttonPath, std::string target) {
    Button& button = Bind<Button>(tree, buttonPath);
    // The listener owns the name, since the parameter is gone by the time of a click.
    button.AddListener([target = std::move(target)] {
        Engine::Current().Screens().LoadScreen(target);
    });
}

}  // namespace

void RegisterProceduralSprites(SpriteRegistry& sprites, ImageLibrary& images) {
    AddRounded(sprites, images, "RoundedButton", 96, 30.0f);
    AddRounded(sprites, images, "RoundedPanel", 64, 20.0f);
}

void RegisterPlaceholderScreens(ScreenSetups& setups) {
    setups.Add("LoadScene", [](Node& tree, AppContext&) {
        LoadOnClick(tree, "StartButton", "GameScene");
    });
    setups.Add("GameScene", [](Node& tree, AppContext&) {
        LoadOnClick(tree, "ReturnButton", "LoadScene");
    });
}

}  // namespace lp
