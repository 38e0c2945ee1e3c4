#pragma once

#include "platform/Geometry.h"

namespace lp {

class SpriteRegistry;
class ImageLibrary;

// The shared look of the screens: one palette and the procedural sprites that layouts name.
namespace Look {

// Palette (straight alpha).
inline constexpr Color BackgroundTop{0.27f, 0.45f, 0.78f, 1.0f};
inline constexpr Color BackgroundBottom{0.49f, 0.33f, 0.71f, 1.0f};
inline constexpr Color Accent{1.0f, 0.62f, 0.18f, 1.0f};  // the default system colour
inline constexpr Color AccentDark{0.86f, 0.45f, 0.08f, 1.0f};
inline constexpr Color Panel{1.0f, 1.0f, 1.0f, 0.92f};
inline constexpr Color Ink{0.20f, 0.22f, 0.33f, 1.0f};
inline constexpr Color LightText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Shadow{0.0f, 0.0f, 0.0f, 0.22f};

// Sprite names registered by RegisterSprites:
//   "LookBackground"  portrait gradient with soft light spots (720 x 1280)
//   "LookButton"      rounded button, nine-sliced, white (tint it)
//   "LookPill"        fully rounded bar, nine-sliced, white
//   "LookPanel"       rounded panel with a faint edge, nine-sliced, white
//   "LookGlow"        soft white disc
//   "LookStar"        five-pointed star, white (the brilliance icon)
//   "LookTitleBand"   translucent dark band, nine-sliced: keeps white text legible on any backdrop
void RegisterSprites(SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace Look
}  // namespace lp
