/*
 * Puts the current theme, as ColorManager reports it, onto a screen's background picture, its
 * effect layer and single tinted images.
 */
#include "screens/ThemeLook.h"

#include <string>

#include "platform/ImageView.h"
#include "platform/Node.h"
#include "screens/ColorManager.h"
#include "screens/ThemeEffect.h"

namespace lp {

void ApplyThemeBackground(ImageView& backImage) {
    const ColorManager& colors = ColorManager::Current();
    if (const Sprite picture = colors.GetCurrentBackImage()) {
        backImage.SetSprite(picture);
        // White replaces a tint left on the image, while the alpha is kept.
        backImage.color = Color{1.0f, 1.0f, 1.0f, backImage.color.a};
    }
    Node& background = backImage.GetNode();
    // This runs before the check for an effect, so changing to a theme without one also hides the
    // previous theme's layer.
    for (size_t i = 0; i < background.ChildCount(); ++i) {
        background.Child(i).SetActive(false);
    }
    const ThemeEffectInfo* effect = colors.GetCurrentEffectObject();
    if (effect == nullptr) {
        return;
    }
    if (Node* kept = background.Find("ThemeEffect" + std::to_string(effect->SkinId))) {
        kept->SetActive(true);
        return;
    }
    InstantiateThemeEffect(*effect, background);
}

void TintWithThemeColor(ImageView* image) {
    if (image == nullptr) {
        return;
    }
    // Saved first, because the next assignment overwrites the whole colour, alpha included.
    const float alpha = image->color.a;
    image->color = ColorManager::Current().GetCurrentSystemColor();
    image->color.a = alpha;
}

}  // namespace lp
