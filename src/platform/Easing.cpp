/*
 * Turns linear progress into eased progress and translates between curves and their names.
 * Evaluate settles both ends first, so the formulas only see t strictly between 0 and 1. The name
 * lookups scan one table in both directions, and each has a fallback for what the table lacks.
 */
#include "platform/Easing.h"

#include <cmath>
#include <iterator>
#include <string>

#include "platform/Log.h"

namespace lp {

namespace {

constexpr float BackOvershoot = 1.70158f;

struct EaseEntry {
    Ease ease;
    std::string_view name;
};

// A curve added to Ease needs a row here as well as a case in Evaluate; without the row its name
// is read as unknown and EaseName reports "Linear". Names match exactly, including case.
constexpr EaseEntry EaseNames[] = {
    {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},   {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},   {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InCirc, "InCirc"},   {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},   {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, whatever the rounding of the formulas.
    if (!(t > 0.0f)) {
        // The negated test also catches NaN, which would fail a plain t <= 0 and flow into the
        // formulas.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    constexpr float pi = 3.14159265358979323846f;
    // What is left of the way. An Out curve is its In curve turned around, 1 - in(u), and an InOut
    // curve runs the In curve at double speed and half height, then mirrors it.
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * pi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            // The factor 4 is 2 cubed, halved: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375,
            // and both halves meet at 0.5.
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - u * u);
        case Ease::InOutCirc:
            // Splitting at 0.5 keeps 4t² and 4u² at or below 1, so the root never gets a negative
            // number.
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (1.0f + std::sqrt(1.0f - 4.0f * u * u)) * 0.5f;
        case Ease::InBack:
            // Negative while t is below about 0.63, which is the pull backwards: t = 0.5 gives
            // about -0.088. OutBack mirrors this and passes 1.
            return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
        case Ease::OutBack:
            return 1.0f - u * u * ((BackOvershoot + 1.0f) * u - BackOvershoot);
        case Ease::InOutBack: {
            constexpr float s = BackOvershoot * 1.525f;
            if (t < 0.5f) {
                const float v = 2.0f * t;
                return v * v * ((s + 1.0f) * v - s) * 0.5f;
            }
            const float v = 2.0f * u;
            return 1.0f - v * v * ((s + 1.0f) * v - s) * 0.5f;
        }
    }
    // Reached only by a value outside the enumerators, which is then treated as linear.
    return t;
}

bool TryEaseFromName(std::string_view name, Ease& ease) {
    for (const EaseEntry& entry : EaseNames) {
        if (entry.name == name) {
            ease = entry.ease;
            return true;
        }
    }
    return false;
}

Ease EaseFromName(std::string_view name) {
    // The default survives a failed lookup, because TryEaseFromName writes only on a match.
    Ease ease = DefaultEase;
    if (!TryEaseFromName(name, ease)) {
        LogWarning("Unknown easing '" + std::string(name) + "'; using " +
                   std::string(EaseName(DefaultEase)));
    }
    return ease;
}

std::string_view EaseName(Ease ease) {
    for (const EaseEntry& entry : EaseNames) {
        if (entry.ease == ease) {
            return entry.name;
        }
    }
    return "Linear";
}

}  // namespace lp
