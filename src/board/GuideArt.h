#pragma once

namespace lp {

class ImageLibrary;
class SpriteRegistry;

// The tutorial overlay's pictures, drawn in code: "GuideHand" (a pointing hand whose fingertip
// is near its top-left corner, 96 x 120) and "GuideArrow" (a white arrow pointing down, 56 x 56;
// tint it).
void RegisterGuideSprites(SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace lp
