#pragma once

namespace lp {

class ScreenSetups;
class SpriteRegistry;
class ImageLibrary;

// Sprites drawn in code that layouts can name ("RoundedButton", "RoundedPanel").
void RegisterProceduralSprites(SpriteRegistry& sprites, ImageLibrary& images);

// The start and level screens' stand-in controllers: LoadScene's StartButton loads GameScene,
// GameScene's ReturnButton loads LoadScene.
void RegisterPlaceholderScreens(ScreenSetups& setups);

}  // namespace lp
