// The theme state: stored choice and unlocks, level unlocks of group themes, choosing tiles, and
// where the theme panel's rows scroll to.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/PreferenceStore.h"
#include "screens/ColorManager.h"
#include "screens/SkinPanel.h"
#include "support/TempFolder.h"

namespace lp::test {

namespace {

SkinInfo Tile(int32_t id, int32_t bg, int32_t effect, SkinUnlockType type, int32_t number) {
    SkinInfo info;
    info.SkinId = id;
    info.BgId = bg;
    info.EfffectId = effect;
    info.UnlockType = static_cast<int32_t>(type);
    info.UnlockNumber = number;
    info.SkinSprite = "ThemeIcon" + std::to_string(id);
    return info;
}

// Group themes 301 (free), 302 (level 5), 303 and 304 (both level 10), 305 (coins), 306 (three
// videos); backgrounds 101 (free) to 103 (coins); effects 201 (free), 202 (level 2), 203 (coins).
ThemeCatalogue SmallCatalogue() {
    using T = SkinUnlockType;
    ThemeCatalogue catalogue;
    catalogue.SkinInfos = {Tile(301, 101, 201, T::Level, 0),   Tile(302, 102, 202, T::Level, 5),
                           Tile(303, 103, 203, T::Level, 10),  Tile(304, 102, 203, T::Level, 10),
                           Tile(305, 103, 202, T::Coins, 300), Tile(306, 102, 201, T::Videos, 3),
                           Tile(101, 101, -1, T::Level, 0),    Tile(102, 102, -1, T::Level, 3),
                           Tile(103, 103, -1, T::Coins, 200),  Tile(201, -1, 201, T::Level, 1),
                           Tile(202, -1, 202, T::Level, 2),    Tile(203, -1, 203, T::Coins, 150)};
    for (int32_t id : {101, 102, 103}) {
        ThemeBackground background;
        background.SkinId = id;
        background.Style = "Glow";
        background.SystemColor = Color::FromRgb(0x102030 * (id - 100));
        catalogue.Backgrounds.push_back(background);
    }
    for (int32_t id : {201, 202, 203}) {
        ThemeEffectInfo effect;
        effect.SkinId = id;
        effect.Kind = "Snow";
        catalogue.Effects.push_back(effect);
    }
    catalogue.LinkColors = catalogue.WordColors = {Color::FromRgb(0x3C30FC)};
    catalogue.ComboColors = {Color::FromRgb(0xB91C1C)};
    return catalogue;
}

class ThemeState : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        prefs = PreferenceStore::Open(folder / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
        colors = std::make_unique<ColorManager>(SmallCatalogue(), *prefs);
        colors->CurrentLevel = [this] { return level; };
    }
    void TearDown() override { colors.reset(); }

    struct Choice {
        int32_t skin, bg, effect;
        bool operator==(const Choice&) const = default;
    };
    Choice Current() const {
        return {colors->GetCurrentSkinId(), colors->GetCurrentBgId(), colors->GetCurrentEffectId()};
    }

    TempFolder folder{"themes"};
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ColorManager> colors;
    int32_t level = 1;
};

TEST_F(ThemeState, FirstStartChoosesTheFreeTilesAndStoresOnlyWhatChanges) {
    EXPECT_EQ(Current(), (Choice{301, 101, 201}));
    EXPECT_TRUE(prefs->AllEntries().empty());
    EXPECT_EQ(colors->GetCurrentSystemColor(), Color::FromRgb(0x102030));
    EXPECT_EQ(colors->GetCurrentEffectObject()->SkinId, 201);

    colors->AddSkinVideoNum(306);
    colors->AddSkinVideoNum(306);
    colors->SetSkinUnlocked(305);
    colors->SetSkinButtonTipsShow(true);
    EXPECT_EQ(prefs->GetInt("skinid306videonum"), 2);
    EXPECT_EQ(prefs->GetInt("skinid305unlocknum"), 1);
    EXPECT_EQ(prefs->GetInt("skinbuttonisshowtips"), 1);
    EXPECT_TRUE(colors->GetSkinIsUnlock(305));
    EXPECT_FALSE(colors->GetSkinIsUnlock(306));
    // An id the catalogue does not hold falls back to its first record.
    EXPECT_EQ(colors->GetSkinInfo(399).SkinId, 301);
}

TEST_F(ThemeState, LevelUnlocksOfGroupThemesAnnounceTheLargestLevelAndTheEarlierOnATie) {
    struct Case {
        int32_t level;
        std::vector<int32_t> alreadyUnlocked;
        bool announced;
        int32_t shown;
        std::vector<int32_t> unlockedAfter;
    };
    const Case cases[] = {
        // Level 0 tiles unlock silently.
        {1, {}, false, 0, {301}},
        // Two reached at once: the larger level shows.
        {7, {301}, true, 302, {302}},
        // 303 and 304 need the same level: both unlock, the earlier record shows.
        {12, {301, 302}, true, 303, {303, 304}},
        {12, {301, 302, 303}, true, 304, {304}},
        // Nothing new; coin and video tiles are never unlocked by level.
        {99, {301, 302, 303, 304}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        prefs->DeleteAll();
        for (int32_t id : c.alreadyUnlocked) {
            colors->SetSkinUnlocked(id);
        }
        level = c.level;
        Sprite icon;
        EXPECT_EQ(colors->GetIsAddNewTheme(icon), c.announced);
        if (c.announced) {
            EXPECT_EQ(colors->LastNewThemeId(), c.shown);
        }
        for (int32_t id : c.unlockedAfter) {
            EXPECT_TRUE(colors->GetSkinIsUnlock(id)) << id;
        }
        EXPECT_FALSE(colors->GetSkinIsUnlock(305));
        EXPECT_FALSE(colors->GetSkinIsUnlock(306));
    }
}

TEST_F(ThemeState, ACustomChoiceKeepsTheOtherPartOnlyWhileItsTileIsUnlocked) {
    struct Case {
        const char* what;
        std::vector<int32_t> unlocked;
        std::vector<int32_t> choices;
        Choice expected;
    };
    const Case cases[] = {
        {"a group theme sets both parts, locked or not", {}, {303}, {303, 103, 203}},
        {"an effect after it resets the locked background", {202}, {303, 202}, {202, 101, 202}},
        {"an effect after it keeps an unlocked background",
         {202, 103},
         {303, 202},
         {202, 103, 202}},
        {"a background after it resets the locked effect", {102}, {303, 102}, {102, 102, 201}},
        {"custom parts combine", {102, 202}, {102, 202}, {202, 102, 202}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs->DeleteAll();
        for (int32_t id : c.unlocked) {
            colors->SetSkinUnlocked(id);
        }
        for (int32_t id : c.choices) {
            colors->ChooseSkin(colors->GetSkinInfo(id));
        }
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST(SkinRows, TheChosenTileComesIntoView) {
    struct Case {
        int row, tiles, skin, bg, effect;
        float x;
    };
    // Cells are 186 units; a row shows three, the chosen tile in the middle where the ends allow.
    const Case cases[] = {
        // A group theme places its own row; the custom rows start at their beginning.
        {0, 8, 305, 105, 205, -3 * 186.0f},
        {1, 8, 305, 105, 205, 0.0f},
        {2, 6, 305, 105, 205, 0.0f},
        {0, 8, 301, 101, 201, 0.0f},
        {0, 8, 302, 101, 201, 0.0f},
        // The last two tiles both leave the row at its end, three whole tiles in view.
        {0, 8, 307, 107, 202, -5 * 186.0f},
        {0, 8, 308, 108, 206, -5 * 186.0f},
        // A custom choice places the two custom rows by the current background and effect.
        {0, 8, 104, 104, 206, 0.0f},
        {1, 8, 104, 104, 206, -2 * 186.0f},
        {2, 6, 104, 104, 206, -3 * 186.0f},
        {2, 6, 104, 104, 201, 0.0f},
        // A row no longer than the view stays at its start.
        {2, 3, 103, 101, 203, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SkinRowContentX(c.row, c.tiles, c.skin, c.bg, c.effect), c.x)
            << "row " << c.row << ", skin " << c.skin;
    }
}

}  // namespace

}  // namespace lp::test
