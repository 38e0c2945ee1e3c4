/*
 * Reads and writes the player's theme choice, unlocks, video counts and badge flag as integers in
 * the preference store, which holds that state instead of members here. Ids read from the store
 * are looked up in the catalogue, and a missing record leads to a default, or to an empty or null
 * result when the default is missing too. The colour tables take another path: the constructors
 * fill them, and ApplyAccessLook then keeps a raw copy and derives the public tables from it.
 * Without a store, reads give their fallback and writes do nothing, so the built-in theme runs
 * through the same code.
 */
#include "screens/ColorManager.h"

#include <algorithm>

#include "data/AccessSettings.h"
#include "data/LanguageManager.h"
#include "platform/PreferenceStore.h"
#include "platform/SpriteRegistry.h"
#include "screens/AccessLook.h"
#include "screens/SceneServices.h"
#include "screens/ThemeArt.h"

namespace lp {

namespace {

// Saved choices are found by these exact strings. Renaming one would lose the stored value and
// send players back to the default.
constexpr const char* SkinIdKey = "currentgameskinid";
constexpr const char* BgIdKey = "currentgamebgid";
constexpr const char* EffectIdKey = "currentgameeffectid";
// The top bar reads and clears this flag through a constant of its own, so the two strings must
// stay equal.
constexpr const char* TipsKey = "skinbuttonisshowtips";

// Id 302 gives "skinid302unlocknum". ChooseSkin passes background and effect ids through here as
// well, so all three kinds of id share one key scheme.
std::string UnlockKey(int32_t id) {
    return "skinid" + std::to_string(id) + "unlocknum";
}

std::string VideoKey(int32_t id) {
    return "skinid" + std::to_string(id) + "videonum";
}

// A function static, because GetSkinInfo returns a reference that must outlive the call.
const SkinInfo& NoSkin() {
    static const SkinInfo none{ColorManager::DefaultSkinId,
                               ColorManager::DefaultBgId,
                               ColorManager::DefaultEffectId,
                               1,
                               0,
                               "",
                               ""};
    return none;
}

}  // namespace

ColorManager* ColorManager::instance = nullptr;

// The fallback is built on the first call made while no manager lives. It uses the Unregistered
// constructor so that it does not occupy `instance`, which would keep the run's real manager from
// registering later.
ColorManager& ColorManager::Current() {
    if (instance != nullptr) {
        return *instance;
    }
    static ColorManager defaults{Unregistered{}};
    return defaults;
}

ColorManager::ColorManager(Unregistered) {
    FillDefaults();
    ApplyAccessLook();
}

// Registers only when no manager is live: a second one built beside the first works on its own but
// is not what Current() returns.
ColorManager::ColorManager() {
    FillDefaults();
    ApplyAccessLook();
    if (instance == nullptr) {
        instance = this;
    }
}

// The catalogue's three tables replace the defaults, while SystemColor keeps its default.
// ApplyAccessLook has to come after that, since its first run saves whatever the tables hold as
// the theme's own colours.
ColorManager::ColorManager(ThemeCatalogue value, PreferenceStore& store)
    : catalogue(std::move(value)), prefs(&store) {
    FillDefaults();
    LinkColors = catalogue.LinkColors;
    WordColors = catalogue.WordColors;
    ComboColors = catalogue.ComboColors;
    ApplyAccessLook();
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

// An unregistered manager leaves the pointer alone, so destroying it does not cut off the live
// one.
ColorManager::~ColorManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

int64_t ColorManager::ReadInt(const std::string& key, int64_t fallback) const {
    return prefs != nullptr ? prefs->GetInt(key, fallback) : fallback;
}

void ColorManager::WriteInt(const std::string& key, int64_t value) {
    if (prefs != nullptr) {
        prefs->SetInt(key, value);
    }
}

std::unique_ptr<PreferenceStore::Transaction> ColorManager::BeginChange() {
    if (prefs == nullptr) {
        return nullptr;
    }
    return std::make_unique<PreferenceStore::Transaction>(*prefs);
}

int32_t ColorManager::CurrentLevelNumber() const {
    return CurrentLevel ? CurrentLevel() : 1;
}

// The result refers into the catalogue, or to the static record when the catalogue is empty.
// Callers must not keep it beyond the manager's life.
const SkinInfo& ColorManager::GetSkinInfo(int32_t sId) const {
    for (const SkinInfo& info : catalogue.SkinInfos) {
        if (info.SkinId == sId) {
            return info;
        }
    }
    return catalogue.SkinInfos.empty() ? NoSkin() : catalogue.SkinInfos.front();
}

int32_t ColorManager::GetCurrentSkinId() const {
    return static_cast<int32_t>(ReadInt(SkinIdKey, DefaultSkinId));
}

void ColorManager::SetCurrentSkinId(int32_t sId) {
    WriteInt(SkinIdKey, sId);
}

int32_t ColorManager::GetCurrentBgId() const {
    return static_cast<int32_t>(ReadInt(BgIdKey, DefaultBgId));
}

void ColorManager::SetCurrentBgId(int32_t sId) {
    WriteInt(BgIdKey, sId);
}

int32_t ColorManager::GetCurrentEffectId() const {
    return static_cast<int32_t>(ReadInt(EffectIdKey, DefaultEffectId));
}

void ColorManager::SetCurrentEffectId(int32_t sId) {
    WriteInt(EffectIdKey, sId);
}

bool ColorManager::GetSkinIsUnlock(int32_t sId) const {
    return ReadInt(UnlockKey(sId), 0) == 1;
}

void ColorManager::SetSkinUnlocked(int32_t sId) {
    WriteInt(UnlockKey(sId), 1);
}

int32_t ColorManager::GetSkinVideoNum(int32_t sId) const {
    return static_cast<int32_t>(ReadInt(VideoKey(sId), 0));
}

// The first call for a tile reads the fallback 0 and stores 1.
void ColorManager::AddSkinVideoNum(int32_t sId) {
    WriteInt(VideoKey(sId), GetSkinVideoNum(sId) + 1);
}

bool ColorManager::GetSkinButtonTipsShow() const {
    return ReadInt(TipsKey, 0) == 1;
}

void ColorManager::SetSkinButtonTipsShow(bool show) {
    WriteInt(TipsKey, show ? 1 : 0);
}

// The contrast adjustment is made on each call, so SystemColor and the catalogue keep their raw
// colours.
Color ColorManager::GetCurrentSystemColor() const {
    const ThemeBackground* background = catalogue.FindBackground(GetCurrentBgId());
    return AccessTextBacking(background != nullptr ? background->SystemColor : SystemColor);
}

void ColorManager::ApplyAccessLook() {
    // The first run copies the unadjusted colours. Later runs start from these copies, so
    // darkening does not pile up and switching an option off brings the theme's colours back.
    // Direct edits to the public tables are therefore lost at the next run.
    if (themeLinkColors.empty() && themeWordColors.empty()) {
        themeLinkColors = LinkColors;
        themeWordColors = WordColors;
        themeComboColors = ComboColors;
    }
    const bool safe = AccessSettings::ColorSafe();
    // The colour-safe look replaces link and word colours, asking for as many as the theme had.
    // Combo colours keep their hues and get just the contrast step below.
    LinkColors = safe ? ColorSafeBoardColors(themeLinkColors.size()) : themeLinkColors;
    WordColors = safe ? ColorSafeBoardColors(themeWordColors.size()) : themeWordColors;
    ComboColors = themeComboColors;
    for (std::vector<Color>* table : {&LinkColors, &WordColors, &ComboColors}) {
        for (Color& color : *table) {
            color = AccessTextBacking(color);
        }
    }
}

Sprite ColorManager::GetCurrentBackImage() const {
    const ThemeBackground* background = catalogue.FindBackground(GetCurrentBgId());
    if (background == nullptr) {
        // A stored id that the catalogue no longer has falls back to background 101, and to an
        // empty sprite if that is missing too.
        background = catalogue.FindBackground(DefaultBgId);
    }
    return background != nullptr ? ThemeBackgroundSprite(*background) : Sprite{};
}

const ThemeEffectInfo* ColorManager::GetCurrentEffectObject() const {
    const ThemeEffectInfo* effect = catalogue.FindEffect(GetCurrentEffectId());
    return effect != nullptr ? effect : catalogue.FindEffect(DefaultEffectId);
}

// At level 20, with locked tiles at levels 5, 12 and 12, all three are unlocked and the first of
// the two 12s is announced. A second call at the same level finds them unlocked in the store and
// returns false.
bool ColorManager::GetIsAddNewTheme(Sprite& icon) {
    const int32_t level = CurrentLevelNumber();
    const SkinInfo* shown = nullptr;
    std::vector<int32_t> unlocked;
    for (const SkinInfo& info : catalogue.SkinInfos) {
        if (info.SkinId < 301 || info.UnlockType != static_cast<int32_t>(SkinUnlockType::Level) ||
            GetSkinIsUnlock(info.SkinId) || info.UnlockNumber > level) {
            continue;
        }
        unlocked.push_back(info.SkinId);
        // Strictly larger replaces: on a tie the earlier record stays; level 0 is silent.
        if (info.UnlockNumber > 0 &&
            (shown == nullptr || info.UnlockNumber > shown->UnlockNumber)) {
            shown = &info;
        }
    }
    if (!unlocked.empty()) {
        const auto change = BeginChange();
        for (const int32_t id : unlocked) {
            SetSkinUnlocked(id);
        }
        if (change) {
            change->Commit();
        }
    }
    // Tiles may have been unlocked even so: those with unlock number 0 change the store without an
    // announcement.
    if (shown == nullptr) {
        return false;
    }
    lastNewThemeId = shown->SkinId;
    // The icons must be registered before the lookup. If the sprite is still not found, `icon`
    // keeps the caller's value and the result is still true.
    RegisterThemeIcons(catalogue);
    if (const Sprite* sprite = SpriteRegistry::Instance().Find(shown->SkinSprite)) {
        icon = *sprite;
    }
    return true;
}

// An id of -1 means the tile brings no background or no effect. Choosing a tile with background
// 102 and effect -1 while locked effect 203 is current stores effect 201 and background 102. A
// tile that brings both skips the unlock checks, as both ids are replaced anyway.
void ColorManager::ChooseSkin(const SkinInfo& info) {
    const auto change = BeginChange();
    SetCurrentSkinId(info.SkinId);
    if (info.BgId != -1) {
        if (info.EfffectId == -1 && !GetSkinIsUnlock(GetCurrentEffectId())) {
            SetCurrentEffectId(DefaultEffectId);
        }
        SetCurrentBgId(info.BgId);
    }
    if (info.EfffectId != -1) {
        if (info.BgId == -1 && !GetSkinIsUnlock(GetCurrentBgId())) {
            SetCurrentBgId(DefaultBgId);
        }
        SetCurrentEffectId(info.EfffectId);
    }
    if (change) {
        change->Commit();
    }
}

// "Good;;Great;" gives "Good", an empty entry and "Great"; an empty text gives no entries.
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
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// The texts are split again on each call, so a language change shows at the next combo. Text and
// colour are clamped separately because their lists may differ in length: with 5 texts and 8
// colours, index 6 takes text 4 and colour 6, and a negative index counts as 0.
Color ColorManager::GetCombomColor(int index, std::string& info) {
    if (Languages != nullptr && Languages->CountryData != nullptr) {
        CombomTexts = SplitCombomText(Languages->CountryData->TextData.CombomText);
    }
    info.clear();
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
