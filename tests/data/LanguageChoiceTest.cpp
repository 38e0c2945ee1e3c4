// Choosing, switching and cycling the content language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "data/StateWorld.h"

namespace lp::test {
namespace {

// Covers how LanguageManager picks the content language and how a switch carries DataManager along
// with it. A start chooses from the build language, the stored choice and the device language.
// SwitchCountry loads the new language, moves the game state to it and asks for a scene load,
// while the test cycle does the same kind of move without storing a choice. A refused switch must
// leave the language, the level in progress and the stored choice as they were.
class LanguageChoice : public StateWorld {};

TEST_F(LanguageChoice, BuildLanguageDeviceLanguageAndStoredChoice) {
    struct Case {
        lp::CountryType build;
        std::string device;
        std::optional<int64_t> stored;
        int32_t expected;
    };
    // A fixed build language beats the rest: Spain gives 5 even with 0 stored. Under IOS the
    // stored ID comes first, then the device language, and an unknown device language falls back
    // to English, 4. A stored 99 is outside the list and gives 0, not the device's French by name.
    const Case cases[] = {
        {lp::CountryType::IOS, "English", std::nullopt, 4},
        {lp::CountryType::IOS, "English", 0, 0},
        {lp::CountryType::IOS, "Turkish", std::nullopt, 11},
        {lp::CountryType::IOS, "Klingon", std::nullopt, 4},
        {lp::CountryType::IOS, "Klingon", 7, 7},
        {lp::CountryType::IOS, "French", 99, 0},  // a stored ID outside the list
        {lp::CountryType::Spain, "French", 0, 5},
        {lp::CountryType::Spain, "Spanish", std::nullopt, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CountryTypeName(c.build)) + ", device " + c.device + ", stored " +
                     (c.stored ? std::to_string(*c.stored) : "none"));
        buildLanguage = c.build;
        deviceLanguage = c.device;
        // This first start only opens the preferences, so that the case before can be wiped and
        // this one's choice stored.
        Start(false);
        prefs->DeleteAll();
        if (c.stored) {
            prefs->SetInt("CurrentCountry", *c.stored);
        }
        EXPECT_EQ(languages->GetCurrentCountryID(), c.expected);
        Stop();
        // The second start goes the full way, and the store must arrive at the same language as
        // the manager.
        Start();
        EXPECT_EQ(languages->GetCountryData().ID, c.expected);
        EXPECT_EQ(data->country, static_cast<lp::CountryType>(c.expected));
        EXPECT_EQ(LanguageManager::instance, languages.get());
        Stop();
        EXPECT_EQ(LanguageManager::instance, nullptr);
    }
}

TEST_F(LanguageChoice, SwitchingReloadsTheGameForTheNewLanguage) {
    buildLanguage = lp::CountryType::IOS;
    Start(false);
    // Progress planted for Spanish, to show after the switch that level 3 is taken up and not
    // level 1.
    prefs->SetInt("Spaincurrentgamelevelnum", 3);
    data->OnFirstActive();
    std::vector<std::string> scenes;
    // Records the requested scenes in place of loading them.
    languages->LoadScene = [&scenes](std::string_view scene) { scenes.emplace_back(scene); };

    // Refused because 4 is already the current language; 12 below is one past the last ID. Neither
    // may cause a scene load.
    EXPECT_FALSE(languages->SwitchCountry(4));
    EXPECT_FALSE(languages->SwitchCountry(12));
    EXPECT_TRUE(scenes.empty());

    EXPECT_TRUE(languages->SwitchCountry(5));
    EXPECT_EQ(scenes, std::vector<std::string>{"LoadScene"});
    EXPECT_EQ(prefs->GetInt("CurrentCountry", -1), 5);
    EXPECT_EQ(data->country, lp::CountryType::Spain);
    EXPECT_EQ(data->GetCurrentLevel(), 3);
    EXPECT_EQ(data->CurrentLevel.LevelId, 3);
    EXPECT_EQ(languages->GetCountryData().TextData.Game_Level, "Spain Game_Level");

    // With no fixed build language the stored choice decides, so Spanish is still there.
    Restart();
    EXPECT_EQ(data->country, lp::CountryType::Spain);
}

TEST_F(LanguageChoice, UnderAFixedBuildLanguageASwitchLastsTheRunAndCanBeUndone) {
    buildLanguage = lp::CountryType::English;
    Start();
    EXPECT_TRUE(languages->SwitchCountry(0));
    EXPECT_EQ(data->country, lp::CountryType::French);
    EXPECT_TRUE(languages->SwitchCountry(4));
    EXPECT_EQ(data->country, lp::CountryType::English);
    // Away from English once more, so that the restart has a switch to forget.
    EXPECT_TRUE(languages->SwitchCountry(0));
    Restart();
    EXPECT_EQ(data->country, lp::CountryType::English);
}

TEST_F(LanguageChoice, TheTestCycleVisitsEveryLanguageAndStoresNothing) {
    Start();
    std::vector<int32_t> visited;
    // Thirteen steps for twelve languages: the cycle starts from testId and not from the current
    // language, wraps from 11 to 0, and the last step shows that it goes on.
    for (int step = 0; step < 13; ++step) {
        languages->TestChangeCountryEvent();
        visited.push_back(languages->testId);
        EXPECT_EQ(static_cast<int32_t>(data->country), languages->testId);
        EXPECT_EQ(languages->CountryData->ID, languages->testId);
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
    EXPECT_FALSE(prefs->HasKey("CurrentCountry"));
}

// A list that does not read, or one whose level the player would start on is broken.
TEST_F(LanguageChoice, ALanguageWhoseContentIsBrokenIsNotSwitchedTo) {
    WordData brokenFirst = FixtureLevels();
    // This list is still valid JSON, unlike the lone brace; the fault lies in the level where a
    // player without German progress would begin.
    brokenFirst.LevelGrids[0].GridSizeX = 0;
    const std::string brokenFirstText = ToJson(brokenFirst).dump();
    for (const std::string& text : {std::string("{"), brokenFirstText}) {
        SCOPED_TRACE(text.substr(0, 20));
        Start();
        const CurrentLevelData before = data->CurrentLevel;
        // Broken after Start, because the German levels are not read until the switch asks for
        // them.
        WriteText(contentDir / "languages" / "German" / "levels.json", text);
        EXPECT_FALSE(languages->SwitchCountry(1));
        EXPECT_EQ(data->country, lp::CountryType::English);
        EXPECT_EQ(languages->CountryData->ID, 4);
        // The level in progress is compared whole with the copy taken before the attempt.
        EXPECT_EQ(data->CurrentLevel, before);
        EXPECT_FALSE(prefs->HasKey("CurrentCountry"));
        Stop();
    }
}

}  // namespace
}  // namespace lp::test
