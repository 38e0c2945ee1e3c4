#pragma once

#include <string_view>

namespace lp {

// Penner easing curves. Every curve maps 0 to 0 and 1 to 1 exactly; the Back curves overshoot
// in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (clamped).
float Evaluate(Ease ease, float t);

// "InOutCubic" -> Ease::InOutCubic. An unknown name logs a warning and gives DefaultEase.
Ease EaseFromName(std::string_view name);
// false (and ease untouched) for an unknown name.
bool TryEaseFromName(std::string_view name, Ease& ease);
std::string_view EaseName(Ease ease);

}  // namespace lp
