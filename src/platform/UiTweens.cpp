#include "platform/UiTweens.h"

#include "platform/AlphaGroup.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"

namespace lp {

// Each tween holds a WeakRef: the tween dies with the node, and the reference keeps a late step
// from touching a destroyed widget.
Tween& FadeTo(TweenManager& tweens, ImageView& image, float alpha, float duration) {
    WeakRef<ImageView> ref(image);
    return tweens.TweenFloat(
        image.GetNode(), [ref] { return ref ? ref->color.a : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->color.a = v;
            }
        },
        alpha, duration);
}

Tween& FadeTo(TweenManager& tweens, Label& label, float alpha, float duration) {
    WeakRef<Label> ref(label);
    return tweens.TweenFloat(
        label.GetNode(), [ref] { return ref ? ref->Alpha() : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->SetAlpha(v);
            }
        },
        alpha, duration);
}

Tween& FadeTo(TweenManager& tweens, AlphaGroup& group, float alpha, float duration) {
    WeakRef<AlphaGroup> ref(group);
    return tweens.TweenFloat(
        group.GetNode(), [ref] { return ref ? ref->alpha : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->alpha = v;
            }
        },
        alpha, duration);
}

Tween& FillTo(TweenManager& tweens, ImageView& image, float fillAmount, float duration) {
    WeakRef<ImageView> ref(image);
    return tweens.TweenFloat(
        image.GetNode(), [ref] { return ref ? ref->fillAmount : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->SetFillAmount(v);
            }
        },
        fillAmount, duration);
}

Tween& ColorTo(TweenManager& tweens, ImageView& image, Color color, float duration) {
    WeakRef<ImageView> ref(image);
    return tweens.TweenColor(
        image.GetNode(), [ref] { return ref ? ref->color : Color{}; },
        [ref](Color v) {
            if (ref) {
                ref->color = v;
            }
        },
        color, duration);
}

Tween& ColorTo(TweenManager& tweens, Label& label, Color color, float duration) {
    WeakRef<Label> ref(label);
    return tweens.TweenColor(
        label.GetNode(), [ref] { return ref ? ref->GetColor() : Color{}; },
        [ref](Color v) {
            if (ref) {
                ref->SetColor(v);
            }
        },
        color, duration);
}

Tween& ValueTo(TweenManager& tweens, Slider& slider, float value, float duration) {
    WeakRef<Slider> ref(slider);
    return tweens.TweenFloat(
        slider.GetNode(), [ref] { return ref ? ref->Value() : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->SetValue(v);
            }
        },
        value, duration);
}

Tween& ContentXTo(TweenManager& tweens, ScrollView& view, float x, float duration) {
    WeakRef<ScrollView> ref(view);
    return tweens.TweenFloat(
        view.GetNode(), [ref] { return ref ? ref->ContentX() : 0.0f; },
        [ref](float v) {
            if (ref) {
                ref->SetContentX(v);
            }
        },
        x, duration);
}

Tween& FadeTo(ImageView& image, float alpha, float duration) {
    return FadeTo(Engine::Current().Tweens(), image, alpha, duration);
}
Tween& FadeTo(Label& label, float alpha, float duration) {
    return FadeTo(Engine::Current().Tweens(), label, alpha, duration);
}
Tween& FadeTo(AlphaGroup& group, float alpha, float duration) {
    return FadeTo(Engine::Current().Tweens(), group, alpha, duration);
}
Tween& FillTo(ImageView& image, float fillAmount, float duration) {
    return FillTo(Engine::Current().Tweens(), image, fillAmount, duration);
}
Tween& ColorTo(ImageView& image, Color color, float duration) {
    return ColorTo(Engine::Current().Tweens(), image, color, duration);
}
Tween& ColorTo(Label& label, Color color, float duration) {
    return ColorTo(Engine::Current().Tweens(), label, color, duration);
}
Tween& ValueTo(Slider& slider, float value, float duration) {
    return ValueTo(Engine::Current().Tweens(), slider, value, duration);
}
Tween& ContentXTo(ScrollView& view, float x, float duration) {
    return ContentXTo(Engine::Current().Tweens(), view, x, duration);
}

}  // namespace lp
