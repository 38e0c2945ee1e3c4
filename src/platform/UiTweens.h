#pragma once

#include "platform/Geometry.h"
#include "platform/Tween.h"

namespace lp {

class AlphaGroup;
class ImageView;
class Label;
class ScrollView;
class Slider;

// Tweens of widget properties, owned by the widget's node (they end with it). The forms without
// a TweenManager use the tweens of the engine whose scene holds the widget.
Tween& FadeTo(TweenManager& tweens, ImageView& image, float alpha, float duration);
Tween& FadeTo(TweenManager& tweens, Label& label, float alpha, float duration);
Tween& FadeTo(TweenManager& tweens, AlphaGroup& group, float alpha, float duration);
Tween& FillTo(TweenManager& tweens, ImageView& image, float fillAmount, float duration);
Tween& ColorTo(TweenManager& tweens, ImageView& image, Color color, float duration);
Tween& ColorTo(TweenManager& tweens, Label& label, Color color, float duration);
Tween& ValueTo(TweenManager& tweens, Slider& slider, float value, float duration);
Tween& ContentXTo(TweenManager& tweens, ScrollView& view, float x, float duration);

Tween& FadeTo(ImageView& image, float alpha, float duration);
Tween& FadeTo(Label& label, float alpha, float duration);
Tween& FadeTo(AlphaGroup& group, float alpha, float duration);
Tween& FillTo(ImageView& image, float fillAmount, float duration);
Tween& ColorTo(ImageView& image, Color color, float duration);
Tween& ColorTo(Label& label, Color color, float duration);
Tween& ValueTo(Slider& slider, float value, float duration);
Tween& ContentXTo(ScrollView& view, float x, float duration);

}  // namespace lp
