// Every text of every language laid out in the label that shows it, in that label's box from
// the shipped layouts: each fits (shrunk no further than a label may shrink), so no title runs
// under a close button and no button text leaves its button.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DailyRegistration.h"
#include "app/GameScreen.h"
#include "app/HeadRegistration.h"
#include "app/ProceduralSprites.h"
#include "app/ScreenRegistration.h"
#include "app/ScreenSetups.h"
#include "content/ContentFiles.h"
#include "platform/Fonts.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/SpriteRegistry.h"
#include "screens/ThemeArt.h"

namespace lp::test {
namespace {

// Where a text is shown: the layout (a screen, or "File/Template"), the label's name or the end
// of its path, and how the game composes it ("{}" is the text; the longest forms the game makes).
struct Shown {
    const char* key;
    const char* layout;
    const char* label;
    const char* form = "{}";
};

const Shown ShownTexts[] = {
    {"Game_Level", "LoadScene", "GameBtnText", "{} 2000"},
    {"Game_BRILLIANCE", "LoadScene", "WordPart/WordText", "<size=55>99999</size>\n{}"},
    {"Game_LastLevel", "LoadScene", "TipsObject/TipsText"},
    {"Game_Level", "GameScene", "LevelText", "{} 2000"},
    {"Game_Level", "LevelFinish/FinishView", "NextText", "{} 2000"},
    {"Game_Level", "LevelFinish/GiftView", "GNextText", "{} 2000"},
    {"Finish_Chapter", "LevelFinish/FinishView", "NextText"},
    {"Finish_Chapter", "LevelFinish/GiftView", "GNextText"},
    {"Game_BRILLIANCE", "LevelFinish/FinishView", "WordText", "<size=55>99999</size>\n{}"},
    {"Game_Reward", "LevelFinish/FinishView", "SliderTitle"},
    {"Video_DoubleButton", "LevelFinish/GiftView", "VideoButton/VideoText"},
    {"Video_NoWatch", "LevelFinish/GiftView", "NoVideoText"},
    {"Video_Title", "Rewards/FreeGoldPanel", "GoldTitle"},
    {"Video_ButtonText", "Rewards/FreeGoldPanel", "GoldVideoText"},
    {"Daily_GetGift", "Rewards/FreeGoldPanel", "ReceiveText"},
    {"Extra_biaoti", "ExtraWords/ExtraWordPanel", "ExtraTitle"},
    {"Extra_TipText", "ExtraWords/ExtraWordPanel", "ExtraTipsText"},
    {"Game_NoBrushWord", "LoadScene", "TipsObject/TipsText"},
    {"Game_NoVideo", "LoadScene", "TipsObject/TipsText"},
    {"Game_NoSave", "LoadScene", "TipsObject/TipsText"},
    {"Shop_Title", "Settings/StorePanel", "ShopTitle"},
    {"Rate_biaoti", "Settings/RatePanel", "TitleBack/TitleText"},
    {"Rate_biaoti", "Settings/RatePanel", "ButtonText"},
    {"Setting_Title", "Settings/SettingPanel", "SettingTitle"},
    {"Setting_Music", "Settings/SettingPanel", "MusicText"},
    {"Setting_Sound", "Settings/SettingPanel", "SoundText"},
    {"Setting_Language", "Settings/SettingPanel", "LanguesText"},
    {"Setting_Language", "Settings/LanguagePanel", "LanguageTitle"},
    {"Setting_Access", "Settings/SettingPanel", "AccessText"},
    {"Setting_Access", "Settings/AccessPanel", "AccessTitle"},
    {"Setting_Privacy", "Settings/SettingPanel", "PrivacyText"},
    {"Setting_Support", "Settings/SettingPanel", "SupportText"},
    {"Setting_Rate", "Settings/SettingPanel", "RateText"},
    {"Setting_Credits", "Settings/SettingPanel", "CreditsButton/CreditsText"},
    {"Setting_Credits", "Credits/CreditsPanel", "CreditsTitle"},
    {"Setting_Quit", "Settings/SettingPanel", "QuitText"},
    {"Access_ColorSafe", "Settings/AccessPanel", "ColorSafeText"},
    {"Access_HighContrast", "Settings/AccessPanel", "HighContrastText"},
    {"Access_ReducedMotion", "Settings/AccessPanel", "ReducedMotionText"},
    {"Daily_Title", "Daily/LoginPanel", "TitleBack/TitleText"},
    {"Daily_ChooseTips", "Daily/LoginPanel", "ChooseTipsText"},
    {"Daily_GiftTips", "Daily/LoginPanel", "RewardTipsText"},
    {"Daily_Double", "Daily/LoginPanel", "VideoButtonText"},
    {"Daily_NoVideo", "Daily/LoginPanel", "NOVideoButtonText"},
    {"Daily_GetGift", "Daily/LoginPanel", "OKButtonText"},
    {"Skin_PanelTitle", "Themes/SkinPanel", "TitleImage/TitleText"},
    {"Skin_PanelGroup", "Themes/SkinPanel", "GroupText"},
    {"Skin_PanelCustom", "Themes/SkinPanel", "CustomText"},
    {"Skin_LevelUnlockTips", "Themes/SkinPanel", "ThemeTipsText"},
    {"Skin_VideoUnlockTips", "Themes/SkinPanel", "ThemeTipsText"},
    {"Skin_GetThemeTips", "GameScene", "ThemeTips/ThemeTipsText"},
    {"Guide_L1W1Tips", "GameScene", "L1W1TipsText"},
    {"Guide_L1W2Tips", "GameScene", "L1W2TipsText"},
    {"Guide_L4W1Tips", "GameScene", "L4W1TipsText"},
    {"Guide_L1W3Title", "GameScene", "L1W3TipsTitle"},
    {"Guide_L1W3Tips", "GameScene", "L1W3TipsText"},
    {"Guide_L1W3Button", "GameScene", "L1W3ButtonText"},
    {"Guide_L2Tips", "GameScene", "L2TipsText"},
    {"Guide_L2Button", "GameScene", "L2ButtonText"},
    {"Guide_RefreshTips", "GameScene", "L5RefreshTipsText"},
    {"Guide_MagicTips", "GameScene", "L7MagicTipsText"},
    {"Guide_BurshTips", "GameScene", "L10BurshTipsText"},
    {"Guide_DropTry", "GameScene", "L5RefreshTryText"},
    {"Guide_DropTry", "GameScene", "L7MagicTryText"},
    {"Guide_DropTry", "GameScene", "L10BurshTryText"},
    {"Guide_ExtraTips", "GameScene", "ExtraTips/ExtraText"},
    {"Guide_DropFree", "GameScene", "RefreshFree"},
    {"Guide_DropFree", "GameScene", "MagicFree"},
    {"Guide_DropFree", "GameScene", "BurshFree"},
};

// Texts no label shows as they stand: the game's name (the logo shows it), the combo words
// (split below), the start screen's tile word (one letter a tile) and a text the game does not
// show.
const std::set<std::string> NotInALabel = {"GameName", "CombomText", "Game_TileWord",
                                           "Skin_SkinButton"};

std::string Compose(const std::string& form, const std::string& text) {
    std::string out = form;
    out.replace(out.find("{}"), 2, text);
    return out;
}

// The node at the end of path (names separated by '/') under root, depth first.
Node* FindPath(Node& root, const std::string& path) {
    const size_t slash = path.find('/');
    Node* first = root.FindDeep(path.substr(0, slash));
    if (first == nullptr || slash == std::string::npos) {
        return first;
    }
    return FindPath(*first, path.substr(slash + 1));
}

class LabelFit : public ::testing::TestWithParam<content::LanguageFolder> {
protected:
    void SetUp() override {
        // The sprites and component types the layouts name, as the program registers them.
        SpriteRegistry& sprites = SpriteRegistry::Instance();
        RegisterProceduralSprites(sprites, ImageLibrary::Instance());
        RegisterStartScreen(screens, sprites, ImageLibrary::Instance());
        RegisterGameScreen(screens);
        RegisterTopBar(screens);
        RegisterDailyReward(screens);
        RegisterThemePanelSprites();
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        FontLibrary::Instance().SetLanguage(GetParam().tag);
    }
    void TearDown() override {
        FontLibrary::Instance().SetLanguage("en");
        LayoutLibrary::Instance().Clear();
    }

    // The label in a fresh copy of its layout (kept in trees until the test ends).
    Label* LabelOf(const std::string& layout, const std::string& path) {
        auto tree = std::make_unique<Node>("Holder");
        if (layout.find('/') == std::string::npos) {
            tree->AddChild(LayoutLibrary::Instance().Build(layout));
        } else {
            LayoutLibrary::Instance().InstantiateTemplate(layout, *tree);
        }
        Node* node = FindPath(*tree, path);
        trees.push_back(std::move(tree));
        return node != nullptr ? node->GetComponent<Label>() : nullptr;
    }

    void ExpectFits(const std::string& layout, const std::string& path, const std::string& text,
                    const std::string& what) {
        SCOPED_TRACE(std::string(GetParam().folder) + " " + what + " in " + layout + ": " + path);
        Label* label = LabelOf(layout, path);
        ASSERT_NE(label, nullptr) << "no such label";
        ASSERT_TRUE(label->FitArea().x > 0.0f || label->Style().maxWidth > 0.0f)
            << "the label has no box to fit into";
        label->SetText(text);
        const Vec2 size = label->PreferredSize();
        EXPECT_TRUE(label->Fits()) << "\"" << text << "\" is " << size.x << " x " << size.y
                                   << " at the smallest size; the box is " << label->FitArea().x
                                   << " x " << label->FitArea().y;
        if (label->Style().maxWidth > 0.0f) {
            EXPECT_LE(size.x, label->Style().maxWidth + 0.5f) << text;
        }
        ExpectClearOfIcons(*label, text);
    }

    // The text as laid out keeps a gap to the pictures beside it (a play icon on its button);
    // pictures behind the text (its backing) do not count.
    static void ExpectClearOfIcons(Label& label, const std::string& text) {
        constexpr float Gap = 2.0f;
        const Node& node = label.GetNode();
        const Node* parent = node.Parent();
        if (parent == nullptr) {
            return;
        }
        const Vec2 size = label.PreferredSize();
        const Vec2 topLeft = node.localPosition + label.TextOrigin();
        const Rect laid{topLeft.x, topLeft.y - size.y, size.x, size.y};
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            const Node& icon = parent->Child(i);
            if (&icon == &node || !icon.ActiveSelf() || icon.GetComponent<ImageView>() == nullptr ||
                icon.size.x <= 0.0f) {
                continue;
            }
            const Rect picture{icon.localPosition.x - icon.size.x * 0.5f,
                               icon.localPosition.y - icon.size.y * 0.5f, icon.size.x, icon.size.y};
            if (picture.Contains(node.localPosition)) {
                continue;  // a backing or a glow behind the text, not a picture beside it
            }
            const Rect box{icon.localPosition.x - icon.size.x * 0.5f - Gap,
                           icon.localPosition.y - icon.size.y * 0.5f - Gap, icon.size.x + 2 * Gap,
                           icon.size.y + 2 * Gap};
            const bool apart = laid.x >= box.x + box.w || laid.x + laid.w <= box.x ||
                               laid.y >= box.y + box.h || laid.y + laid.h <= box.y;
            EXPECT_TRUE(apart) << "\"" << text << "\" comes within " << Gap << " units of "
                               << icon.Name();
        }
    }

    ScreenSetups screens;
    std::vector<std::unique_ptr<Node>> trees;
};

TEST_P(LabelFit, EveryTextFitsTheLabelThatShowsIt) {
    const auto file = content::LanguagesDir() / GetParam().folder / "texts.json";
    const auto raw = content::ReadFile(file);
    ASSERT_TRUE(raw) << file;
    const nlohmann::json texts = nlohmann::json::parse(*raw);
    std::set<std::string> shown;
    for (const Shown& entry : ShownTexts) {
        ASSERT_TRUE(texts.contains(entry.key)) << entry.key;
        shown.insert(entry.key);
        ExpectFits(entry.layout, entry.label,
                   Compose(entry.form, texts[entry.key].get<std::string>()), entry.key);
    }
    // The combo banner shows one word of the list at a time.
    const std::string combos = texts["CombomText"].get<std::string>();
    for (size_t start = 0; start <= combos.size();) {
        const size_t end = std::min(combos.find(';', start), combos.size());
        if (end > start) {
            ExpectFits("GameScene", "ComboText", combos.substr(start, end - start), "CombomText");
        }
        start = end + 1;
    }
    // Every text of the language is covered: a new text needs a row above.
    for (const auto& [key, value] : texts.items()) {
        EXPECT_TRUE(shown.count(key) != 0 || NotInALabel.count(key) != 0)
            << key << " is shown nowhere in this test";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::ValuesIn(content::Folders),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace lp::test
