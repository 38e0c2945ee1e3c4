#pragma once

#include <cstddef>
#include <vector>

#include "platform/Geometry.h"

namespace lp {

class Node;

// What the accessibility choices change in the colours the screens hand out.
namespace AccessLookValues {
// Text on tiles, buttons and banners in the high-contrast look reaches this ratio.
inline constexpr double HighContrastRatio = 7.0;
}  // namespace AccessLookValues

// The colour-safe board colours, `count` of them (repeating past the palette): eight colours
// chosen so that any two stay clearly apart under protanopia, deuteranopia and tritanopia as well
// as normal vision, each carrying white letters at 4.5:1 (at 7:1 in the high-contrast look).
std::vector<Color> ColorSafeBoardColors(std::size_t count);

// A colour that carries white text: in the high-contrast look darkened until white reaches 7:1,
// otherwise unchanged.
Color AccessTextBacking(Color color);

// Gives every image and label under root (inactive ones too) its layout's contrast colour in
// the high-contrast look, and its own colour back otherwise.
void ApplyContrastColors(Node& root);

}  // namespace lp
