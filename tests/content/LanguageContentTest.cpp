// The language list, texts, dictionaries and logos have the shape the game's loader expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/ContentFiles.h"

namespace lp {
namespace {

using nlohmann::ordered_json;

ordered_json ReadJson(const std::filesystem::path& path) {
    const auto text = content::ReadFile(path);
    if (!text) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    auto json = ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        ADD_FAILURE() << path << " is not valid JSON";
        return {};
    }
    return json;
}

// The texts of a language, in the order the game's text record declares them.
const std::vector<std::string> TextFields = {"GameName",
                                             "Game_BRILLIANCE",
                                             "Game_Level",
                                             "Game_TileWord",
                                             "CombomText",
                                             "Extra_biaoti",
                                             "Extra_TipText",
                                             "Game_NoBrushWord",
                                             "Finish_Chapter",
                                             "Game_NoVideo",
                                             "Video_Title",
                                             "Video_ButtonText",
                                             "Video_NoWatch",
                                             "Video_DoubleButton",
                                             "Game_Reward",
                                             "Setting_Title",
                                             "Setting_Privacy",
                                             "Setting_Music",
                                             "Setting_Sound",
                                             "Setting_Language",
                                             "Setting_Support",
                                             "Setting_Credits",
                                             "Shop_Title",
                                             "Game_LastLevel",
                                             "Rate_biaoti",
                                             "Guide_L1W1Tips",
                                             "Guide_L1W2Tips",
                                             "Guide_L1W3Title",
                                             "Guide_L1W3Tips",
                                             "Guide_L1W3Button",
                                             "Guide_L2Tips",
                                             "Guide_L2Button",
                                             "Guide_L4W1Tips",
                                             "Guide_RefreshTips",
                                             "Guide_MagicTips",
                                             "Guide_BurshTips",
                                             "Guide_DropTry",
                                             "Guide_ExtraTips",
                                             "Guide_DropFree",
                                             "Skin_SkinButton",
                                             "Skin_PanelTitle",
                                             "Skin_PanelGroup",
                                             "Skin_PanelCustom",
                                             "Skin_GetThemeTips",
                                             "Skin_LevelUnlockTips",
                                             "Skin_VideoUnlockTips",
                                             "Daily_Title",
                                             "Daily_ChooseTips",
                                             "Daily_GiftTips",
                                             "Daily_Double",
                                             "Daily_NoVideo",
                                             "Daily_GetGift",
                                             "Game_NoSave",
                                             "Setting_Access",
                                             "Setting_Rate",
                                             "Setting_Quit",
                                             "Access_ColorSafe",
                                             "Access_HighContrast",
                                             "Access_ReducedMotion"};

TEST(LanguageList, TwelveLanguagesInCountryTypeOrder) {
    const ordered_json list = ReadJson(content::LanguagesDir() / "languages.json");
    ASSERT_TRUE(list.contains("Countries"));
    const ordered_json& countries = list["Countries"];
    ASSERT_EQ(countries.size(), std::size(content::Folders));
    std::set<std::string> localNames;
    for (size_t i = 0; i < countries.size(); ++i) {
        const ordered_json& country = countries[i];
        SCOPED_TRACE("language " + std::to_string(i));
        EXPECT_EQ(country.value("ID", -1), static_cast<int>(i));
        EXPECT_EQ(country.value("CountryType", -1), static_cast<int>(i));
        EXPECT_EQ(country.value("Folder", ""), content::Folders[i].folder);
        // The device layer reports these names; the language choice matches on them.
        EXPECT_EQ(country.value("EnglishName", ""), content::Folders[i].englishName);
        EXPECT_TRUE(localNames.insert(country.value("LocalName", "")).second);
        EXPECT_FALSE(country.value("ChineseName", "").empty());
        const auto logo =
            content::LanguagesDir() / content::Folders[i].folder / country.value("LOGOImage", "");
        EXPECT_TRUE(std::filesystem::is_regular_file(logo)) << logo;
    }
    EXPECT_EQ(localNames.count(""), 0u);
}

// Largest number of words in one level of a language's built level list (0 when there is none).
size_t MostWordsInALevel(const std::filesystem::path& dir) {
    if (!std::filesystem::exists(dir / "levels.json")) {
        return 0;
    }
    const ordered_json levels = ReadJson(dir / "levels.json");
    size_t most = 0;
    for (const auto& level : levels.value("LevelGrids", ordered_json::array())) {
        most = std::max(most, level.value("LevelWords", ordered_json::array()).size());
    }
    return most;
}

class LanguageContent : public ::testing::TestWithParam<content::LanguageFolder> {
protected:
    std::filesystem::path Dir() const { return content::LanguagesDir() / GetParam().folder; }
};

TEST_P(LanguageContent, TextsHoldEveryFieldInOrder) {
    const ordered_json texts = ReadJson(Dir() / "texts.json");
    ASSERT_TRUE(texts.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : texts.items()) {
        keys.push_back(key);
        ASSERT_TRUE(value.is_string()) << key;
        const std::string text = value.get<std::string>();
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find('\n'), std::string::npos) << key;
    }
    EXPECT_EQ(keys, TextFields);

    // A blank and the number follow the level word.
    const std::string level = texts.value("Game_Level", "");
    EXPECT_TRUE(!level.empty() && level.back() != ' ') << level;
    // The tutorial puts the word straight after these texts.
    for (const char* key : {"Guide_L1W1Tips", "Guide_L1W2Tips", "Guide_L4W1Tips"}) {
        const std::string tip = texts.value(key, "");
        const bool endsInBreak = tip.ends_with(" ") || tip.ends_with("：");
        EXPECT_TRUE(endsInBreak) << key << " must end with a blank or a colon: \"" << tip << "\"";
    }
    // One praise word per combo step: a level of n words reaches step n - 2, keep some spare.
    const std::string combo = texts.value("CombomText", "");
    const size_t praise = std::count(combo.begin(), combo.end(), ';') + 1;
    EXPECT_GE(praise, std::max<size_t>(9, MostWordsInALevel(Dir())));
    EXPECT_EQ(combo.find(";;"), std::string::npos);
    EXPECT_FALSE(combo.ends_with(";"));
}

// Block-list entries: exact words, or prefixes ending in "*".
struct BlockList {
    std::set<std::string> words;
    std::vector<std::string> prefixes;

    bool Blocks(const std::string& word) const {
        return words.count(word) > 0 ||
               std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const std::string& prefix) { return word.starts_with(prefix); });
    }
};

BlockList ReadBlockList(const char* folder) {
    BlockList list;
    const auto text =
        content::ReadFile(content::LanguagesDir() / "blocklists" / (std::string(folder) + ".txt"));
    if (!text) {
        return list;
    }
    for (std::string line : content::Lines(*text)) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line.back() == '*') {
            list.prefixes.push_back(line.substr(0, line.size() - 1));
        } else {
            list.words.insert(line);
        }
    }
    return list;
}

TEST_P(LanguageContent, BonusWordsArePlainWordsOfThreeToTenLetters) {
    const auto text = content::ReadFile(Dir() / "bonus-words.txt");
    ASSERT_TRUE(text) << "missing " << Dir() / "bonus-words.txt";
    const BlockList blocked = ReadBlockList(GetParam().folder);
    std::set<std::string> seen;
    std::u32string letters;
    std::string problems;
    const auto problem = [&](const std::string& word, const char* what) {
        problems += "\"" + word + "\" " + what + "\n";
    };
    const std::vector<std::string> lines = content::Lines(*text);
    for (const std::string& word : lines) {
        if (!content::DecodeUtf8(word, letters)) {
            problem(word, "is not valid UTF-8");
            continue;
        }
        const size_t length = content::Utf16Length(letters);
        // Two-kana words (ねこ, いぬ) are everyday Japanese; elsewhere two letters are too few.
        const size_t least = std::string_view(GetParam().folder) == "Japanese" ? 2 : 3;
        if (length < least || length > 10) {
            problem(word, "is too short or longer than 10 letters");
        }
        if (std::any_of(letters.begin(), letters.end(), [](char32_t c) {
                return c <= 0x40 || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0xBF);
            })) {
            problem(word, "holds a blank, digit, capital or punctuation");
        }
        if (!seen.insert(word).second) {
            problem(word, "is listed twice");
        }
        if (blocked.Blocks(word)) {
            problem(word, "is on the block list");
        }
    }
    EXPECT_GT(lines.size(), 10000u) << "the dictionary looks truncated";
    EXPECT_TRUE(problems.empty()) << GetParam().folder << "/bonus-words.txt:\n" << problems;
}

TEST_P(LanguageContent, LogoIsAPngThatFitsTheStartScreen) {
    const auto bytes = content::ReadFile(Dir() / "logo.png");
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 24u);
    ASSERT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto BigEndian = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>((*bytes)[at + i]);
        }
        return value;
    };
    // Width and height of the IHDR chunk; the canvas is 720 units wide.
    EXPECT_GT(BigEndian(16), 0u);
    EXPECT_LE(BigEndian(16), 720u);
    EXPECT_GT(BigEndian(20), 0u);
    EXPECT_LE(BigEndian(20), 320u);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageContent, ::testing::ValuesIn(content::Folders),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace lp
