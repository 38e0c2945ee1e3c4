#include "screens/AccessLook.h"

#include <array>

#include "data/AccessSettings.h"
#include "platform/ColorContrast.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lp {

namespace {

constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};

// Searched for the largest smallest CIEDE2000 difference between any two colours under normal
// vision and the three simulated deficiencies: at least 15.9 (the theme tables keep 9).
constexpr std::array<uint32_t, 8> SafeColors = {0x000CE4, 0xB46018, 0x484848, 0x6C786C,
                                                0x846C90, 0x246CFC, 0x900000, 0x60306C};
// The same search with white letters at 7:1: at least 13.0.
constexpr std::array<uint32_t, 8> SafeContrastColors = {0x6C309C, 0x9C3000, 0x183030, 0x006048,
                                                        0x54180C, 0x0024FC, 0x54546C, 0x302454};

}  // namespace

std::vector<Color> ColorSafeBoardColors(std::size_t count) {
    const auto& palette = AccessSettings::HighContrast() ? SafeContrastColors : SafeColors;
    std::vector<Color> colors;
    colors.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        colors.push_back(Color::FromRgb(palette[i % palette.size()]));
    }
    return colors;
}

Color AccessTextBacking(Color color) {
    if (!AccessSettings::HighContrast()) {
        return color;
    }
    return DarkenToContrast(color, White, AccessLookValues::HighContrastRatio);
}

void ApplyContrastColors(Node& root) {
    const bool on = AccessSettings::HighContrast();
    if (auto* image = root.GetComponent<ImageView>()) {
        image->UseContrastColor(on);
    }
    if (auto* label = root.GetComponent<Label>()) {
        label->UseContrastColor(on);
    }
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        ApplyContrastColors(root.Child(i));
    }
}

}  // namespace lp
