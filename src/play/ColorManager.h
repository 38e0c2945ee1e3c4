#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace lp {

// The current theme's colour tables as the level screen reads them: the link colours of a
// traced word and its bar, the word colours of found words (same index), the combo banner
// colours and the system (accent) colour. One per run through `instance`; Current() falls back
// to the built-in default theme while none lives. The theme catalogue itself comes later; these
// are the default theme's values.
class ColorManager {
public:
    static ColorManager* instance;
    // The live manager, or the built-in default theme.
    static ColorManager& Current();

    ColorManager();
    ~ColorManager();
    ColorManager(const ColorManager&) = delete;
    ColorManager& operator=(const ColorManager&) = delete;

    Color GetCurrentSystemColor() const { return SystemColor; }
    // Combo banner colour of combo index `index`, and in `info` its text: the current
    // language's CombomText split at ";". Past the last entry the last one is repeated.
    Color GetCombomColor(int index, std::string& info);

    std::vector<Color> LinkColors;
    std::vector<Color> WordColors;
    std::vector<Color> ComboColors;
    std::vector<std::string> CombomTexts;
    Color SystemColor;

private:
    struct Unregistered {};
    explicit ColorManager(Unregistered);
    void FillDefaults();
};

// Splits text at every ";" (empty entries are kept, a trailing ";" adds none).
std::vector<std::string> SplitCombomText(const std::string& text);

}  // namespace lp
