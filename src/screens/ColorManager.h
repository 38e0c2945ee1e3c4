#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/PreferenceStore.h"
#include "screens/SkinInfo.h"

namespace lp {

// The theme state of the run: the catalogue (tiles, backgrounds, effects), the player's choice
// and unlocks in the preference store, and the colour tables of the level screen (link, word and
// combo colours, combo texts). One per run, reached through `instance`; Current() falls back to
// a built-in default theme (no catalogue, nothing stored) while none lives.
//
// Preference keys: "currentgameskinid" (default 301), "currentgamebgid" (101),
// "currentgameeffectid" (201), "skinid<id>unlocknum" (1 = unlocked), "skinid<id>videonum"
// (videos watched towards the tile), "skinbuttonisshowtips" (1 = the top bar's theme button
// shows its new-theme badge).
class ColorManager {
public:
    static constexpr int32_t DefaultSkinId = 301;
    static constexpr int32_t DefaultBgId = 101;
    static constexpr int32_t DefaultEffectId = 201;

    static ColorManager* instance;
    // The live manager, or the built-in default theme.
    static ColorManager& Current();

    // The built-in default theme with nothing stored (tests, and the fallback).
    ColorManager();
    // The run's manager over the authored catalogue and the preference store (which must
    // outlive it). The current level number comes from CurrentLevel (level 1 without it).
    ColorManager(ThemeCatalogue catalogue, PreferenceStore& prefs);
    ~ColorManager();
    ColorManager(const ColorManager&) = delete;
    ColorManager& operator=(const ColorManager&) = delete;

    // The first record with that id; when there is none, the first record of the list.
    const SkinInfo& GetSkinInfo(int32_t sId) const;
    int32_t GetCurrentSkinId() const;
    void SetCurrentSkinId(int32_t sId);
    int32_t GetCurrentBgId() const;
    void SetCurrentBgId(int32_t sId);
    int32_t GetCurrentEffectId() const;
    void SetCurrentEffectId(int32_t sId);
    bool GetSkinIsUnlock(int32_t sId) const;
    void SetSkinUnlocked(int32_t sId);
    int32_t GetSkinVideoNum(int32_t sId) const;
    void AddSkinVideoNum(int32_t sId);
    bool GetSkinButtonTipsShow() const;
    void SetSkinButtonTipsShow(bool show);

    // The accent colour of the current background (in the high-contrast look, darkened until
    // white text on it reaches 7:1).
    Color GetCurrentSystemColor() const;
    // The current background's picture; no image with the built-in theme.
    Sprite GetCurrentBackImage() const;
    // The current effect; null with the built-in theme.
    const ThemeEffectInfo* GetCurrentEffectObject() const;

    // Level unlocks of group themes, run when a level is entered: every locked group tile of
    // unlock type 1 whose level has been reached is unlocked (in one store transaction); the one
    // with the largest non-zero level (the earlier on a tie) is announced: true, with its icon.
    bool GetIsAddNewTheme(Sprite& icon);
    // The tile the last GetIsAddNewTheme announced (0: none yet).
    int32_t LastNewThemeId() const { return lastNewThemeId; }

    // Chooses a tile: it becomes the current tile, and its background and effect the current
    // ones. A background tile keeps the current effect only while the effect's own tile is
    // unlocked (else effect 201), an effect tile likewise keeps the background (else 101).
    void ChooseSkin(const SkinInfo& info);

    // Combo banner colour of combo index `index`, and in `info` its text: the current
    // language's CombomText split at ";". Past the last entry the last one is repeated.
    Color GetCombomColor(int index, std::string& info);

    // One store transaction for a logical change of the theme state (an unlock with its payment
    // and the choice it makes); null without a store. Commit it, or let it roll back.
    std::unique_ptr<PreferenceStore::Transaction> BeginChange();

    const ThemeCatalogue& Catalogue() const { return catalogue; }

    // Rebuilds the link, word and combo colour tables from the theme's own tables and the
    // player's accessibility choices (colour-safe colours, high contrast). Run at creation and
    // whenever a choice changes.
    void ApplyAccessLook();
    int32_t CurrentLevelNumber() const;

    std::vector<Color> LinkColors;
    std::vector<Color> WordColors;
    std::vector<Color> ComboColors;
    std::vector<std::string> CombomTexts;
    // The system colour of the built-in theme (and of a background missing from the catalogue).
    Color SystemColor;
    std::function<int32_t()> CurrentLevel;
    // The languages whose combo texts the combo colours carry (the program hands its manager;
    // null: no combo texts).
    const class LanguageManager* Languages = nullptr;

private:
    struct Unregistered {};
    explicit ColorManager(Unregistered);
    void FillDefaults();
    int64_t ReadInt(const std::string& key, int64_t fallback) const;
    void WriteInt(const std::string& key, int64_t value);

    ThemeCatalogue catalogue;
    PreferenceStore* prefs = nullptr;
    // The theme's own tables, before the accessibility looks.
    std::vector<Color> themeLinkColors;
    std::vector<Color> themeWordColors;
    std::vector<Color> themeComboColors;
    int32_t lastNewThemeId = 0;
};

// Splits text at every ";" (empty entries are kept, a trailing ";" adds none).
std::vector<std::string> SplitCombomText(const std::string& text);

}  // namespace lp
