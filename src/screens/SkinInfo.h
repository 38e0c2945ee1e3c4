#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace lp {

// How a theme tile is unlocked (SkinInfo::UnlockType).
enum class SkinUnlockType : int32_t { Level = 1, Coins = 2, Videos = 3 };

// One theme tile of the theme panel. The id's hundreds digit gives its row: 3xx group themes
// (a background and an effect together), 1xx backgrounds, 2xx background effects; the last two
// digits are its 1-based place in the row.
struct SkinInfo {
    int32_t SkinId = 0;
    int32_t BgId = -1;         // background chosen with the tile; -1 for none (effect tiles)
    int32_t EfffectId = -1;    // effect chosen with the tile; -1 for none (background tiles)
    int32_t UnlockType = 1;    // SkinUnlockType; any other value cannot be unlocked from the tile
    int32_t UnlockNumber = 0;  // level, coin price or number of videos
    std::string ImageName;     // authoring name, not read by the game
    std::string SkinSprite;    // tile icon (also the new-theme notice's picture)
};

// The row of a theme id: 0 group themes (300 and above), 1 backgrounds (below 200), 2 effects.
inline int SkinPartIndex(int32_t skinId) {
    if (skinId < 200) {
        return 1;
    }
    return skinId >= 300 ? 0 : 2;
}

// A background picture and the accent (system) colour that belongs to it. The picture is drawn
// in code from its style and colours (see ThemeArt.h).
struct ThemeBackground {
    int32_t SkinId = 0;
    std::string Name;
    std::string Style;
    std::vector<Color> Colors;
    Color SystemColor;
};

// An animated layer placed on the background: a few particles of one kind.
struct ThemeEffectInfo {
    int32_t SkinId = 0;
    std::string Name;
    std::string Kind;
    int32_t Count = 12;
    Color Tint;
    float SizeMin = 16.0f;
    float SizeMax = 32.0f;
    float Speed = 60.0f;  // canvas units per second
};

// The authored theme content: tiles, backgrounds, effects and the level screen's colour tables.
struct ThemeCatalogue {
    std::vector<SkinInfo> SkinInfos;
    std::vector<ThemeBackground> Backgrounds;
    std::vector<ThemeEffectInfo> Effects;
    // Parallel: the colour of a word being traced (and of its bar) and of a found word's cells.
    std::vector<Color> LinkColors;
    std::vector<Color> WordColors;
    // The combo banner's colour by combo index.
    std::vector<Color> ComboColors;
    // The colour of text drawn on the link, word and combo colours and on the system colour.
    Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};

    const ThemeBackground* FindBackground(int32_t id) const;
    const ThemeEffectInfo* FindEffect(int32_t id) const;
};

}  // namespace lp
