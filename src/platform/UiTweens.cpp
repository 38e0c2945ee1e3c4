/*
 * Builds tweens that carry one property of a UI widget to a target value. The overloads that take
 * a TweenManager differ only in the getter and setter they pass to TweenWidget, which wraps both
 * around a weak reference and registers them under the widget's node. The shorter overloads find
 * the manager through the widget's engine and forward to the longer ones. Nothing is kept here
 * between calls: the running state belongs to the manager.
 */
#include "platform/UiTweens.h"

#include <type_traits>

#include "platform/AlphaGroup.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"

namespace lp {

namespace {

// Each tween holds a WeakRef: the tween dies with the node, and the reference keeps a late step
// from touching a destroyed widget. `get` and `set` read and write the widget's property.
template <class Widget, class Value, class Get, class Set>
Tween& TweenWidget(TweenManager& tweens, Widget& widget, Get get, Set set, Value to,
                   float duration) {
    // Both closures capture this reference by value and not the widget itself, so they can outlive
    // this call and still notice that the widget is gone.
    WeakRef<Widget> ref(widget);
    // After the widget's end this reads as a zero-initialised or default Value and the write below
    // does nothing, so get and set need no check of their own.
    const auto read = [ref, get] { return ref ? get(*ref) : Value{}; };
    const auto write = [ref, set](Value v) {
        if (ref) {
            set(*ref, v);
        }
    };
    // Value is deduced from the target, so a float alpha goes to TweenFloat and a Color to
    // TweenColor. Only the matching branch is compiled; another value type would land in the float
    // branch.
    if constexpr (std::is_same_v<Value, Color>) {
        return tweens.TweenColor(widget.GetNode(), read, write, to, duration);
    } else {
        return tweens.TweenFloat(widget.GetNode(), read, write, to, duration);
    }
}

}  // namespace

Tween& FadeTo(TweenManager& tweens, ImageView& image, float alpha, float duration) {
    return TweenWidget(
        tweens, image, [](ImageView& w) { return w.color.a; },
        [](ImageView& w, float v) { w.color.a = v; }, alpha, duration);
}

Tween& FadeTo(TweenManager& tweens, Label& label, float alpha, float duration) {
    return TweenWidget(
        tweens, label, [](Label& w) { return w.Alpha(); }, [](Label& w, float v) { w.SetAlpha(v); },
        alpha, duration);
}

Tween& FadeTo(TweenManager& tweens, AlphaGroup& group, float alpha, float duration) {
    return TweenWidget(
        tweens, group, [](AlphaGroup& w) { return w.alpha; },
        [](AlphaGroup& w, float v) { w.alpha = v; }, alpha, duration);
}

// Goes through SetFillAmount, not the field, so whatever that setter does happens at each write.
Tween& FillTo(TweenManager& tweens, ImageView& image, float fillAmount, float duration) {
    return TweenWidget(
        tweens, image, [](ImageView& w) { return w.fillAmount; },
        [](ImageView& w, float v) { w.SetFillAmount(v); }, fillAmount, duration);
}

// Writes the whole colour, alpha included. Run together with FadeTo on the same image, both write
// color.a and the later write wins.
Tween& ColorTo(TweenManager& tweens, ImageView& image, Color color, float duration) {
    return TweenWidget(
        tweens, image, [](ImageView& w) { return w.color; },
        [](ImageView& w, Color v) { w.color = v; }, color, duration);
}

Tween& ColorTo(TweenManager& tweens, Label& label, Color color, float duration) {
    return TweenWidget(
        tweens, label, [](Label& w) { return w.GetColor(); },
        [](Label& w, Color v) { w.SetColor(v); }, color, duration);
}

Tween& ValueTo(TweenManager& tweens, Slider& slider, float value, float duration) {
    return TweenWidget(
        tweens, slider, [](Slider& w) { return w.Value(); },
        [](Slider& w, float v) { w.SetValue(v); }, value, duration);
}

Tween& ContentXTo(TweenManager& tweens, ScrollView& view, float x, float duration) {
    return TweenWidget(
        tweens, view, [](ScrollView& w) { return w.ContentX(); },
        [](ScrollView& w, float v) { w.SetContentX(v); }, x, duration);
}

// The extra first argument selects the overload above, so this call forwards and doesn't recurse.
Tween& FadeTo(ImageView& image, float alpha, float duration) {
    return FadeTo(image.GetEngine().Tweens(), image, alpha, duration);
}
Tween& FadeTo(Label& label, float alpha, float duration) {
    return FadeTo(label.GetEngine().Tweens(), label, alpha, duration);
}
Tween& FadeTo(AlphaGroup& group, float alpha, float duration) {
    return FadeTo(group.GetEngine().Tweens(), group, alpha, duration);
}
Tween& FillTo(ImageView& image, float fillAmount, float duration) {
    return FillTo(image.GetEngine().Tweens(), image, fillAmount, duration);
}
Tween& ColorTo(ImageView& image, Color color, float duration) {
    return ColorTo(image.GetEngine().Tweens(), image, color, duration);
}
Tween& ColorTo(Label& label, Color color, float duration) {
    return ColorTo(label.GetEngine().Tweens(), label, color, duration);
}
Tween& ValueTo(Slider& slider, float value, float duration) {
    return ValueTo(slider.GetEngine().Tweens(), slider, value, duration);
}
Tween& ContentXTo(ScrollView& view, float x, float duration) {
    return ContentXTo(view.GetEngine().Tweens(), view, x, duration);
}

}  // namespace lp
