#pragma once

namespace lp {

class ImageView;

// Applies the current theme to a screen's background: the picture, and the effect as a child
// of the background at local position zero and scale one. The background's other children are
// switched off; an effect layer shown there before is switched on again instead of being made a
// second time. With the built-in theme (no catalogue) the layout's picture stays.
void ApplyThemeBackground(ImageView& backImage);

// Tints an image with the current system colour, keeping its alpha (null: nothing).
void TintWithThemeColor(ImageView* image);

}  // namespace lp
