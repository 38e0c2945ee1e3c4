/*
 * Fills the colour tables for links, found words and combo banners and manages which object serves
 * as the shared one. Both constructors load the same values, but the public one also registers
 * itself in instance if that is free, and the destructor withdraws it. A combo lookup refreshes
 * its texts from the language data before it picks an entry.
 */
#include "play/ColorManager.h"

#include <algorithm>

#include "data/LanguageManager.h"

namespace lp {

ColorManager* ColorManager::instance = nullptr;

ColorManager& ColorManager::Current() {
    if (instance != nullptr) {
        return *instance;
    }
    // Built on the first call that finds no live manager. The Unregistered constructor leaves
    // instance null, so a manager made later can still register.
    static ColorManager defaults{Unregistered{}};
    return defaults;
}

ColorManager::ColorManager(Unregistered) {
    FillDefaults();
}

ColorManager::ColorManager() {
    FillDefaults();
    if (instance == nullptr) {
        instance = this;
    }
}

void ColorManager::FillDefaults() {
    // Bright, clearly distinct hues that all carry white letters.
    LinkColors = {Color::FromRgb(0xF26B5B), Color::FromRgb(0x4FA3E0), Color::FromRgb(0x5CC27A),
                  Color::FromRgb(0xF5A623), Color::FromRgb(0xA77BDB), Color::FromRgb(0x33BFB4),
                  Color::FromRgb(0xEC6FA8), Color::FromRgb(0x7C8CE8)};
    // The same hues a shade deeper, for words that were found earlier.
    WordColors = {Color::FromRgb(0xE35D4E), Color::FromRgb(0x4293D0), Color::FromRgb(0x4FB06C),
                  Color::FromRgb(0xE69A1C), Color::FromRgb(0x976CCB), Color::FromRgb(0x2AAFA5),
                  Color::FromRgb(0xDC6299), Color::FromRgb(0x6D7DD8)};
    ComboColors = {Color::FromRgb(0xFFB300), Color::FromRgb(0xFF8F00), Color::FromRgb(0xFF6F3C),
                   Color::FromRgb(0xF0506E), Color::FromRgb(0xD0479B), Color::FromRgb(0xA34FD6),
                   Color::FromRgb(0x6B5BE6), Color::FromRgb(0x3D7BEA)};
    SystemColor = Color{1.0f, 0.62f, 0.18f, 1.0f};
}

ColorManager::~ColorManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

std::vector<std::string> SplitCombomText(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ';') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // "a;;b;" gives "a", "" and "b"; empty text gives no parts.
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

Color ColorManager::GetCombomColor(int index, std::string& info) {
    // Split again on each call, so a change of language shows at once; without language data the
    // texts already held stay in use.
    if (LanguageManager::instance != nullptr && LanguageManager::instance->CountryData != nullptr) {
        CombomTexts = SplitCombomText(LanguageManager::instance->CountryData->TextData.CombomText);
    }
    info.clear();
    // A negative index counts as 0. Texts and colours are clamped separately, as their lengths may
    // differ: with eight colours, index 10 takes entry 7.
    const int at = std::max(index, 0);
    if (!CombomTexts.empty()) {
        info = CombomTexts[static_cast<size_t>(std::min<int>(at, CombomTexts.size() - 1))];
    }
    if (ComboColors.empty()) {
        return SystemColor;
    }
    return ComboColors[static_cast<size_t>(std::min<int>(at, ComboColors.size() - 1))];
}

}  // namespace lp
