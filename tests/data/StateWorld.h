/*
 * Sets up a throwaway game installation on disk and runs the real store and managers against it.
 * SetUp only writes the content files, so a test can still change the settings or level files
 * before it calls Start, which builds the store, device, language manager and data manager, in
 * that order. Analytics and cloud writes go to in-memory recorders that the test can inspect. The
 * folders, the recorders and the random source belong to the fixture rather than to a session, so
 * they carry over from Stop to the next Start.
 */
#pragma once

// A temporary content folder and data directory with the game state store and the language
// manager built on them, for the data tests. Start() opens everything, Stop() closes it all (the
// preference store holds its file lock while open), Restart() does both, like a relaunch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/CloudMirror.h"
#include "data/ContentLoader.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/LevelRecordsJson.h"
#include "grid/WordGrid.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "support/TempFolder.h"

namespace lp::test {

// Folder names under languages/, indexed by language number. Several differ from the display names
// in EnglishNames: index 5 is the folder "Spain" but the name "Spanish". Both tables must keep the
// same order and length.
inline constexpr const char* MemberNames[] = {"French",  "German", "Japanese", "Indonesian",
                                              "English", "Spain",  "Portugal", "Netherlands",
                                              "Poland",  "Sweden", "Russia",   "Turkey"};
inline constexpr const char* EnglishNames[] = {"French",  "German",  "Japanese",   "Indonesian",
                                               "English", "Spanish", "Portuguese", "Dutch",
                                               "Polish",  "Swedish", "Russian",    "Turkish"};

struct RecordedEvent {
    std::string Name;
    AnalyticsFields Fields;
};

// Keeps events in call order. Stop does not clear them, so after a Restart the list also holds the
// events of the earlier session.
class RecordingAnalytics final : public AnalyticsDispatch {
public:
    void LogEvent(std::string_view eventName, AnalyticsFields fields) override {
        Events.push_back({std::string(eventName), std::move(fields)});
    }
    std::vector<RecordedEvent> Events;
};

// Notes each write as a key and value pair; repeated writes to one key stay as separate entries,
// so a test can check order and count.
class RecordingMirror final : public CloudMirror {
public:
    void SavePlayerData(std::string_view key, int64_t value) override {
        Writes.emplace_back(std::string(key), value);
    }
    std::vector<std::pair<std::string, int64_t>> Writes;
};

// A level whose words lie in rows, word k on row k from column 0.
inline LevelGrideInfo RowLevel(int32_t id, const std::vector<std::string>& words) {
    LevelGrideInfo level;
    level.LevelId = id;
    level.ExcelId = id;
    level.LevelTitle = "Level " + std::to_string(id);
    level.LevelWords = words;
    level.GridSizeY = static_cast<int32_t>(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        WordInfo word;
        word.Word = words[k];
        // One letter is one byte here, so the words must be ASCII; a multi-byte letter would be
        // split into broken pieces.
        for (std::size_t i = 0; i < words[k].size(); ++i) {
            LetterInfo letter{words[k], words[k].substr(i, 1), static_cast<int32_t>(i),
                              static_cast<int32_t>(k)};
            word.Letters.push_back(letter);
            // Each letter is stored twice, under its word and in the level's flat list, and both
            // copies must agree on the position.
            level.LettersInfo.push_back(letter);
        }
        // The width grows to the longest word: {"CAT", "OX"} gives a grid 3 wide and 2 high, with
        // cell (2, 1) left without a letter.
        level.GridSizeX = std::max(level.GridSizeX, static_cast<int32_t>(words[k].size()));
        level.WordsInfo.push_back(std::move(word));
    }
    return level;
}

// Three levels a language; the dictionary holds a few words in mixed case.
inline WordData FixtureLevels() {
    WordData data;
    data.LevelGrids = {RowLevel(1, {"CAT", "DOG", "PIG"}), RowLevel(2, {"SUN", "SKY", "SEA"}),
                       RowLevel(3, {"RED", "TAN", "ZIP"})};
    return data;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line endings exactly as given. The temporary stream closes at the end
    // of the statement, so the file is complete when the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

// Writes languages.json and every language folder for the twelve languages.
inline void WriteFixtureContent(const std::filesystem::path& contentDir) {
    Json countries = Json::array();
    // The index serves as ID, as CountryType and as the position in both name tables, so the bound
    // must match their length.
    for (int i = 0; i < 12; ++i) {
        countries.push_back(Json{{"ID", i},
                                 {"CountryType", i},
                                 {"ChineseName", "zh"},
                                 {"LocalName", std::string("Local ") + MemberNames[i]},
                                 {"EnglishName", EnglishNames[i]},
                                 {"Folder", MemberNames[i]},
                                 {"LOGOImage", "logo.png"}});
        const auto folder = contentDir / "languages" / MemberNames[i];
        Json texts = Json::object();
        // Each text names its language and field, so a test can tell from the value alone which
        // folder it was read from.
        for (const TextField& field : AllTextFields()) {
            texts[std::string(field.Name)] =
                std::string(MemberNames[i]) + " " + std::string(field.Name);
        }
        std::filesystem::create_directories(folder);
        WriteJsonFile(folder / "texts.json", texts);
        WriteWordDataFile(folder / "levels.json", FixtureLevels());
        // Mixes upper and lower case, a CRLF ending, an empty line and a non-ASCII letter, so
        // loading has to cope with all of them.
        WriteText(folder / "bonus-words.txt", "Cat\nact\r\n\nmouse\nstraße\nkedi\n");
        WriteText(folder / "logo.png", "png");
    }
    WriteJsonFile(contentDir / "languages" / "languages.json", Json{{"Countries", countries}});
}

class StateWorld : public ::testing::Test {
protected:
    void SetUp() override {
        root = temp.Path();
        ASSERT_FALSE(root.empty());
        contentDir = root / "content";
        dataDir = root / "data";
        WriteFixtureContent(contentDir);
    }
    void TearDown() override { Stop(); }

    // Opens the store, loads the content and makes both managers; `activate` runs the first
    // activation (InitGameInfo).
    void Start(bool activate = true) {
        std::string error;
        // If the store does not open, the assertion leaves Start at once and no manager is made.
        prefs = PreferenceStore::Open(dataDir / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
        // The order follows the dependencies: the language manager is handed the store and the
        // device, and the data manager is handed all three.
        device = std::make_unique<LocalDevice>(
            LocalDeviceSettings{dataDir, deviceLanguage, false, screen, {}});
        languages = std::make_unique<LanguageManager>(LoadContent(contentDir), *prefs, *device,
                                                      buildLanguage);
        // Without a builder set by the test, the default one draws from the same random source
        // that the data manager gets, so both take their values from a single sequence.
        data = std::make_unique<DataManager>(
            DataManagerServices{*prefs,
                                random,
                                *device,
                                analytics,
                                mirror,
                                *languages,
                                builder ? builder : MakeWordGridBuilder(random),
                                clock,
                                {}});
        // Called before the first activation, so an override can connect its objects before
        // OnFirstActive does any work.
        Started();
        if (activate) {
            data->OnFirstActive();
        }
    }
    // Runs when Start has made the managers (a screen test hands them to its screens here).
    virtual void Started() {}
    void Stop() {
        // Tears down in the reverse order of Start, so nothing outlives what it was handed.
        // Resetting an empty pointer does nothing, so TearDown may follow a Stop made by the test
        // itself.
        data.reset();
        languages.reset();
        device.reset();
        prefs.reset();
    }
    void Restart() {
        // The data directory stays, so the new session reads what the old one saved. The random
        // source continues its sequence and does not go back to its seed.
        Stop();
        Start();
    }

    // Writes `count` levels of these words for English (before Start).
    void UseLevelCount(int count, const std::vector<std::string>& words = {"CAT", "DOG"}) {
        WordData levels;
        // Ids run from 1 to `count`, and the file replaces the three fixture levels. A count of 0
        // writes an empty list.
        for (int i = 1; i <= count; ++i) {
            levels.LevelGrids.push_back(RowLevel(i, words));
        }
        WriteWordDataFile(contentDir / "languages" / "English" / "levels.json", levels);
    }

    std::string SavedLevelText(const std::string& member = "English") const {
        // The key is the member name directly followed by the suffix, so "English" reads
        // "Englishgamecurrentlevelworddata". Valid only between Start and Stop, while the store is
        // open.
        return prefs->GetString(member + "gamecurrentlevelworddata");
    }

    // Declared first so that it is destroyed last, after the store and managers that use files
    // inside it.
    test::TempFolder temp{"lpstate"};
    std::filesystem::path root;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;

    // Settings read by Start().
    lp::CountryType buildLanguage = lp::CountryType::English;
    std::string deviceLanguage = "English";
    DisplaySize screen{720, 1280};
    LayoutBuilder builder;
    WallTimeSource clock;

    // The fixed seed makes each test see the same draws on every run.
    SeededRandom random{11};
    RecordingAnalytics analytics;
    RecordingMirror mirror;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<LocalDevice> device;
    std::unique_ptr<LanguageManager> languages;
    std::unique_ptr<DataManager> data;
};

}  // namespace lp::test
