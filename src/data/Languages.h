#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CountryType.h"
#include "data/ExtraWordIndex.h"
#include "data/LevelList.h"
#include "data/LevelRecords.h"

namespace lp {

// All texts of one language (UTF-8). The four service credentials at the end are not content:
// they come from the data directory's settings or the environment (ServiceCredentials.h) and
// are never logged.
struct AllTextData {
    std::string GameName;
    std::string Game_BRILLIANCE;
    std::string Game_Level;
    std::string Game_TileWord;  // the language's word for "word", on the start screen's tiles
    std::string CombomText;     // praise words separated by ";", one per combo step
    std::string Extra_biaoti;
    std::string Extra_TipText;
    std::string Game_NoBrushWord;
    std::string Finish_Chapter;
    std::string Game_NoVideo;
    std::string Video_Title;
    std::string Video_ButtonText;
    std::string Video_NoWatch;
    std::string Video_DoubleButton;
    std::string Game_Reward;
    std::string Setting_Title;
    std::string Setting_Privacy;
    std::string Setting_Music;
    std::string Setting_Sound;
    std::string Setting_Language;
    std::string Setting_Support;
    std::string Setting_Credits;  // title of the credits page (word lists and their licences)
    std::string Shop_Title;
    std::string Game_LastLevel;
    std::string Rate_biaoti;
    std::string Guide_L1W1Tips;
    std::string Guide_L1W2Tips;
    std::string Guide_L1W3Title;
    std::string Guide_L1W3Tips;
    std::string Guide_L1W3Button;
    std::string Guide_L2Tips;
    std::string Guide_L2Button;
    std::string Guide_L4W1Tips;
    std::string Guide_RefreshTips;
    std::string Guide_MagicTips;
    std::string Guide_BurshTips;
    std::string Guide_DropTry;
    std::string Guide_ExtraTips;
    std::string Guide_DropFree;
    std::string Skin_SkinButton;
    std::string Skin_PanelTitle;
    std::string Skin_PanelGroup;
    std::string Skin_PanelCustom;
    std::string Skin_GetThemeTips;
    std::string Skin_LevelUnlockTips;
    std::string Skin_VideoUnlockTips;
    std::string Daily_Title;
    std::string Daily_ChooseTips;
    std::string Daily_GiftTips;
    std::string Daily_Double;
    std::string Daily_NoVideo;
    std::string Daily_GetGift;
    std::string Game_NoSave;  // the tip shown while progress cannot be saved
    // The settings panel's further rows and the accessibility panel.
    std::string Setting_Access;
    std::string Setting_Rate;
    std::string Setting_Quit;
    std::string Access_ColorSafe;
    std::string Access_HighContrast;
    std::string Access_ReducedMotion;
    // Service credentials (secrets; empty when not supplied).
    std::string AdAppKey;
    std::string AnalyticsKey;
    std::string AttributionAppId;
    std::string AttributionKey;

    bool operator==(const AllTextData&) const = default;
};

// One text field of AllTextData by name, for reading texts.json in order.
struct TextField {
    std::string_view Name;
    std::string AllTextData::*Member;
};
// Every content text field in declaration order (the credentials are not among them).
std::span<const TextField> AllTextFields();

// One language. The level list, the dictionary and its lookup index are loaded on first use
// (LoadLanguageData in ContentLoader.h); until then they are null.
struct Country {
    int32_t ID = 0;
    lp::CountryType CountryType = lp::CountryType::English;
    std::string ChineseName;
    std::string LocalName;
    std::string EnglishName;
    // ICU locale of the language ("tr"), from EnglishName: its words, level words and traces are
    // upper-cased with its case rules, whatever the device's language.
    std::string Locale;
    std::filesystem::path LOGOImage;  // the logo's file; the screens load the image
    AllTextData TextData;
    std::shared_ptr<const LevelList> LevelWordData;
    // Empty once loaded: the dictionary's words are kept in ExtraWordLookup only.
    std::shared_ptr<const ExtraWordsInfo> ExtraWordData;
    // Upper-cased dictionary for bonus-word lookups, built with `Locale` on a worker after
    // load; its first query waits for it.
    std::shared_ptr<const ExtraWordIndex> ExtraWordLookup;
    std::filesystem::path Folder;  // the language's content folder

    bool IsDataLoaded() const { return LevelWordData && ExtraWordData && ExtraWordLookup; }
};

// The language list in ID order.
struct LanguagesInfo {
    std::vector<Country> Countries;
};

}  // namespace lp
