#pragma once

namespace lp {

class SpriteRegistry;
class ImageLibrary;

// Sprites drawn in code that layouts and the program's own overlays can name: "RoundedButton"
// and "RoundedPanel", white rounded rectangles nine-sliced to stretch to any size (tint them).
void RegisterProceduralSprites(SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace lp
