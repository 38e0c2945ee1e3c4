#pragma once

#include <optional>

#include "platform/Geometry.h"

namespace lp {

// A second colour for a drawn component, used while the screen asks for strong contrast (the
// layout's "contrastColor", its alpha included). The colour it replaces is kept and comes back
// when that ends.
struct ContrastColor {
    std::optional<Color> color;  // none: the component keeps its colour
    std::optional<Color> saved;  // the colour replaced while the contrast colour is in use

    // The colour to show after switching to (on) or from (off) the contrast colour, given the
    // one shown now; none when nothing changes.
    std::optional<Color> Switch(bool on, Color current) {
        if (!color || on == saved.has_value()) {
            return std::nullopt;
        }
        const Color next = on ? *color : *saved;
        saved = on ? std::optional<Color>(current) : std::nullopt;
        return next;
    }
};

}  // namespace lp
