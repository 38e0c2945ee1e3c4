// Reading the language list, texts, level lists and dictionaries, and the service credentials.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "data/ServiceCredentials.h"
#include "data/StateWorld.h"

namespace lp::test {
namespace {

using ::testing::HasSubstr;

// Checks that content on disk becomes usable language data and that damage is reported by name.
// LoadContent reads the language list and texts, and LoadLanguageData adds one language's levels
// and dictionary later, unless LoadContent's second argument asks for them at once. The failure
// tests break a file in the fixture's own content directory and look for fragments in the
// ContentError. The credential tests work on settings.json in dataDir and an environment lookup
// passed in as a function, so the process environment plays no part.
class ContentLoading : public StateWorld {};

TEST_F(ContentLoading, ListAndTextsFirstLevelsAndDictionaryOnUse) {
    // Without the second argument the levels and the dictionary stay unread, which IsDataLoaded
    // shows below.
    LanguagesInfo info = LoadContent(contentDir);
    ASSERT_EQ(info.Countries.size(), 12u);
    Country& turkish = info.Countries[11];
    EXPECT_EQ(turkish.CountryType, lp::CountryType::Turkey);
    EXPECT_EQ(turkish.EnglishName, "Turkish");
    EXPECT_EQ(turkish.LocalName, "Local Turkey");
    EXPECT_EQ(turkish.LOGOImage, contentDir / "languages" / "Turkey" / "logo.png");
    EXPECT_EQ(turkish.TextData.Daily_GetGift, "Turkey Daily_GetGift");
    EXPECT_EQ(turkish.TextData.GameName, "Turkey GameName");
    // The key is no part of the text file; ApplyCredentials fills it in, as the credentials test
    // shows.
    EXPECT_TRUE(turkish.TextData.AdAppKey.empty());
    EXPECT_FALSE(turkish.IsDataLoaded());

    LoadLanguageData(turkish);
    ASSERT_TRUE(turkish.IsDataLoaded());
    EXPECT_EQ(turkish.LevelWordData->ToWordData(), FixtureLevels());
    // The dictionary is kept in its index only.
    EXPECT_TRUE(turkish.ExtraWordData->ExtraWords.empty());
    EXPECT_EQ(turkish.ExtraWordLookup->Locale(), "tr");
    EXPECT_EQ(turkish.ExtraWordLookup->Size(), 5u);
    // The words are given upper-cased by Turkish rules, so "kedi" is found as KEDİ with the dotted
    // capital, and "straße" as STRASSE.
    for (const std::u16string_view word : {u"CAT", u"ACT", u"MOUSE", u"STRASSE", u"KED\u0130"}) {
        EXPECT_TRUE(turkish.ExtraWordLookup->Contains(word));
    }

    // A language whose case rules change builds its index again from the file.
    turkish.Locale = "en";
    // The data is already loaded here, so the call must compare the index's locale with the
    // country's and not return early. With "en" the same file entry "kedi" becomes KEDI.
    LoadLanguageData(turkish);
    EXPECT_EQ(turkish.ExtraWordLookup->Locale(), "en");
    EXPECT_TRUE(turkish.ExtraWordLookup->Contains(u"KEDI"));
}

// Each broken file gives a ContentError naming the file and the entry.
TEST_F(ContentLoading, MalformedContentNamesTheFileAndTheEntry) {
    WordData levels = FixtureLevels();
    // Index 1 is the second level, which is why the case below expects both "level 2" and
    // "LevelGrids[1]" in the message.
    levels.LevelGrids[1].WordsInfo[2].Letters[2].LetterPosY = 0;  // SEA's A jumps to another row
    levels.LevelGrids[1].LettersInfo[8].LetterPosY = 0;
    WriteWordDataFile(root / "bad-levels.json", levels);
    std::ifstream in(root / "bad-levels.json");
    // The empty braces stand for the end-of-stream iterator, so the whole file is read.
    const std::string badLevels((std::istreambuf_iterator<char>(in)), {});

    // One file to replace, its new text, and the fragments that the error must contain. An empty
    // list of fragments means that loading must succeed. The flag goes to LoadContent and is set
    // for levels and dictionaries, which would otherwise not be read and could not fail.
    struct Case {
        std::string file;  // below content/languages
        std::string text;
        std::vector<std::string> expected;
        bool everything;
    };
    const Case cases[] = {
        {"languages.json", "{\"Countries\": [", {"languages.json", "invalid JSON"}, false},
        {"languages.json", "{\"Countries\": []}", {"languages.json", "no language"}, false},
        {"languages.json",
         "{\"Countries\":[{\"ID\":3,\"CountryType\":0,\"ChineseName\":\"\",\"LocalName\":\"\","
         "\"EnglishName\":\"\",\"Folder\":\"French\",\"LOGOImage\":\"logo.png\"}]}",
         {"languages.json: Countries[0]", "ID is 3"},
         false},
        {"languages.json",
         "{\"Countries\":[{\"ID\":0,\"CountryType\":0,\"ChineseName\":\"\",\"LocalName\":\"\","
         "\"EnglishName\":\"\",\"Folder\":\"../French\",\"LOGOImage\":\"logo.png\"}]}",
         {"Countries[0]", "Folder"},
         false},
        {"English/texts.json",
         "{\"GameName\": \"x\"}",
         {"English/texts.json", "Game_BRILLIANCE"},
         false},
        {"Sweden/levels.json",
         badLevels,
         {"Sweden/levels.json", "level 2", "LevelGrids[1]", "SEA"},
         true},
        {"Sweden/levels.json", "{\"LevelGrids\": []}", {"Sweden/levels.json", "no level"}, true},
        {"Russia/levels.json",
         "{\"LevelGrids\": [{\"GridSizeX\": \"3\"}]}",
         {"Russia/levels.json", "LevelGrids[0]", "GridSizeX"},
         true},
        // An entry with neither a grid nor words is no playable level.
        {"Russia/levels.json",
         "{\"LevelGrids\": [{\"LevelId\": 1}]}",
         {"Russia/levels.json", "level 1", "LevelGrids[0]", "not a board"},
         true},
        {"Russia/levels.json", "[{\"bad\": 1}]", {"Russia/levels.json", "LevelGrids[0]"}, true},
        {"Poland/bonus-words.txt",
         "kot\npies\n\xC3\x28\n",
         {"Poland/bonus-words.txt", "line 3"},
         true},
        {"Japanese/bonus-words.txt", "", {}, true},  // an empty dictionary is allowed
    };
    for (const Case& c : cases) {
        // The trace shows at most 40 characters of the text, because the broken level list is
        // long.
        SCOPED_TRACE(c.file + ": " + c.text.substr(0, 40));
        const auto file = contentDir / "languages" / c.file;
        std::ifstream original(file, std::ios::binary);
        // The good bytes are kept so that the file can be put back after the case.
        const std::string saved((std::istreambuf_iterator<char>(original)), {});
        WriteText(file, c.text);
        try {
            LoadContent(contentDir, c.everything);
            // Reached only when nothing was thrown, which is right just for the case without
            // expected fragments.
            EXPECT_TRUE(c.expected.empty()) << "no error";
        } catch (const ContentError& error) {
            // A failure here leaves the whole test, not just this case, since the remaining checks
            // would have nothing to compare.
            ASSERT_FALSE(c.expected.empty()) << error.what();
            for (const std::string& part : c.expected) {
                EXPECT_THAT(error.what(), HasSubstr(part));
            }
        }
        // Without this the next case would meet the previous damage as well, and the error could
        // name the wrong file.
        WriteText(file, saved);
    }
}

TEST_F(ContentLoading, MissingFilesAreNamed) {
    std::filesystem::remove(contentDir / "languages" / "Netherlands" / "bonus-words.txt");
    try {
        // Dictionaries are read on use, so the missing one shows up here only because everything
        // is requested.
        LoadContent(contentDir, true);
        // FAIL records the failure and returns; it throws nothing, so the handler below does not
        // see it.
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Netherlands/bonus-words.txt"));
    }
}

// The shipped content is what the game starts with: every language must load.
TEST(ShippedContent, EveryLanguageLoads) {
    // A plain TEST without the fixture: the path is joined at compile time from the source
    // directory, so the real content is read and not the generated one.
    const LanguagesInfo info = LoadContent(LETTERPATH_SOURCE_DIR "/content", true);
    ASSERT_EQ(info.Countries.size(), 12u);
    for (const Country& country : info.Countries) {
        SCOPED_TRACE(country.EnglishName);
        // The pointers may be followed without a check because everything was loaded above.
        EXPECT_GT(country.LevelWordData->Count(), 0u);
        EXPECT_GT(country.ExtraWordLookup->Size(), 0u);
    }
}

class Credentials : public StateWorld {};

TEST_F(Credentials, SettingsFileThenEnvironmentEmptyByDefault) {
    std::map<std::string, std::string> environment;
    // The map is captured by reference, so variables added later are seen by the second load. A
    // missing name gives nullopt, while a name set to "" gives an empty string; the loader must
    // treat both as no override.
    const auto getEnv = [&environment](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    };
    // No settings file has been written yet, and that is no error: the four values are simply
    // empty.
    ServiceCredentials none = LoadServiceCredentials(dataDir, getEnv);
    EXPECT_TRUE(none.AdAppKey.empty() && none.AnalyticsKey.empty() &&
                none.AttributionAppId.empty() && none.AttributionKey.empty());
    EXPECT_EQ(DescribeCredentials(none),
              "AdAppKey unset, AnalyticsKey unset, AttributionAppId unset, AttributionKey unset");

    WriteText(dataDir / "settings.json",
              R"({"AdAppKey":"ad-secret","AttributionKey":"af-secret"})");
    environment["LETTERPATH_ATTRIBUTION_KEY"] = "env-secret";
    environment["LETTERPATH_ANALYTICS_KEY"] = "";  // empty does not override
    const ServiceCredentials found = LoadServiceCredentials(dataDir, getEnv);
    EXPECT_EQ(found.AdAppKey, "ad-secret");
    EXPECT_EQ(found.AnalyticsKey, "");
    // The file says "af-secret" and the environment "env-secret"; the environment wins.
    EXPECT_EQ(found.AttributionKey, "env-secret");
    const std::string described = DescribeCredentials(found);
    // Each value set above contains the word "secret", so one search proves that the description
    // leaks none of them.
    EXPECT_EQ(described.find("secret"), std::string::npos);

    LanguagesInfo info = LoadContent(contentDir);
    ApplyCredentials(info, found);
    EXPECT_EQ(info.Countries[3].TextData.AdAppKey, "ad-secret");
}

TEST_F(Credentials, AMalformedSettingsFileNeverQuotesItsContent) {
    // Three ways to fail: JSON that breaks off, a value of the wrong type, and text that is no
    // JSON at all.
    for (const std::string& text :
         {std::string(R"({"AdAppKey":"top-secret)"), std::string(R"({"AdAppKey":["top-secret"]})"),
          std::string("top-secret")}) {
        WriteText(dataDir / "settings.json", text);
        try {
            // The lookup finds nothing, so the error can come only from the file.
            LoadServiceCredentials(dataDir, [](const char*) { return std::nullopt; });
            ADD_FAILURE() << "no error for " << text;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("settings.json"));
            // Parsers like to quote the text they stumble on, which here would put a key into the
            // message.
            EXPECT_EQ(std::string(error.what()).find("top-secret"), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(Credentials, TheCloudServerComesFromTheSettingsOrIsEmpty) {
    // A missing file and a file without the entry both mean no server; a value of the wrong type
    // is an error and is not taken as empty.
    EXPECT_EQ(LoadCloudUrl(dataDir), "");
    WriteText(dataDir / "settings.json", R"({"AdAppKey":"ad-secret"})");
    EXPECT_EQ(LoadCloudUrl(dataDir), "");
    WriteText(dataDir / "settings.json", R"({"CloudUrl":"https://db.example"})");
    EXPECT_EQ(LoadCloudUrl(dataDir), "https://db.example");
    WriteText(dataDir / "settings.json", R"({"CloudUrl":5})");
    try {
        LoadCloudUrl(dataDir);
        ADD_FAILURE() << "no error for a number";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("settings.json: \"CloudUrl\" must be a string"));
    }
}

TEST_F(Credentials, ASettingsPathThatIsNoRegularFileIsRefusedWithoutReadingIt) {
    // mkfifo does not create parent directories.
    std::filesystem::create_directories(dataDir);
    ASSERT_EQ(mkfifo((dataDir / "settings.json").c_str(), 0600), 0);  // reading would block
    try {
        // Opening a FIFO for reading waits for a writer, so the file type has to be checked before
        // the open; otherwise this test would hang instead of failing.
        LoadServiceCredentials(dataDir, [](const char*) { return std::nullopt; });
        ADD_FAILURE() << "no error for a FIFO";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("settings.json: not a regular file"));
    }
}

}  // namespace
}  // namespace lp::test
