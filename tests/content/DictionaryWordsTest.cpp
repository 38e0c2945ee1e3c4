// Each language's shipped bonus-word dictionary, judged through the game's own index and case
// rules: the everyday words of tests/content/words/<Folder>.txt are accepted, the non-words,
// names and offensive words listed there are refused, and every word a level asks for counts as
// a bonus word in the other levels.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentFiles.h"
#include "data/ContentLoader.h"
#include "platform/Text.h"

namespace lp {
namespace {

struct WordLists {
    std::vector<std::string> accept;
    std::vector<std::string> reject;
};

// "[accept]" and "[reject]" open the two lists; words are separated by blanks; "#" comments.
WordLists ReadWordLists(const std::string& folder) {
    const auto path = std::filesystem::path(LETTERPATH_SOURCE_DIR) / "tests" / "content" / "words" /
                      (folder + ".txt");
    const auto text = content::ReadFile(path);
    WordLists lists;
    if (!text) {
        ADD_FAILURE() << "missing " << path;
        return lists;
    }
    std::vector<std::string>* into = nullptr;
    for (std::string line : content::Lines(*text)) {
        line = line.substr(0, line.find('#'));
        if (line.starts_with("[accept]")) {
            into = &lists.accept;
        } else if (line.starts_with("[reject]")) {
            into = &lists.reject;
        } else if (into != nullptr) {
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                into->push_back(word);
            }
        }
    }
    return lists;
}

class DictionaryWords : public ::testing::TestWithParam<content::LanguageFolder> {
protected:
    static void SetUpTestSuite() {
        languages = std::make_unique<LanguagesInfo>(LoadContent(LETTERPATH_CONTENT_DIR));
    }
    static void TearDownTestSuite() { languages.reset(); }
    static Country* LoadedCountry(const std::string& folder) {
        for (Country& candidate : languages->Countries) {
            if (candidate.Folder.filename() == folder) {
                LoadLanguageData(candidate);
                return &candidate;
            }
        }
        return nullptr;
    }

    static std::unique_ptr<LanguagesInfo> languages;
};

std::unique_ptr<LanguagesInfo> DictionaryWords::languages;

TEST_P(DictionaryWords, AcceptsEverydayWordsAndRefusesJunkNamesAndSlurs) {
    const std::string folder = GetParam().folder;
    Country* country = LoadedCountry(folder);
    ASSERT_NE(country, nullptr) << folder;
    const ExtraWordIndex& index = *country->ExtraWordLookup;
    EXPECT_EQ(index.Locale(), GetParam().tag);

    const WordLists lists = ReadWordLists(folder);
    EXPECT_GE(lists.accept.size(), 40u) << folder << ": too few everyday words to judge by";
    EXPECT_GE(lists.reject.size(), 20u) << folder << ": too few words that must be refused";
    std::string missing;
    for (const std::string& word : lists.accept) {
        if (!index.Contains(ToUtf16(word))) {
            missing += " " + word;
        }
    }
    std::string wrong;
    for (const std::string& word : lists.reject) {
        if (index.Contains(ToUtf16(word))) {
            wrong += " " + word;
        }
    }
    EXPECT_TRUE(missing.empty()) << folder << " refuses everyday words:" << missing;
    EXPECT_TRUE(wrong.empty()) << folder << " accepts:" << wrong;

    RecordProperty("DictionarySize", static_cast<int>(index.Size()));
    std::cout << folder << ": " << index.Size() << " bonus words, index "
              << index.MemoryBytes() / 1024 << " KiB\n";
}

// A traced word that is not one of the level's own is judged by the dictionary alone: a word that
// another level asks for must be in it, or the player is told a real word is wrong.
TEST_P(DictionaryWords, HoldsEveryWordOfEveryLevel) {
    const std::string folder = GetParam().folder;
    Country* country = LoadedCountry(folder);
    ASSERT_NE(country, nullptr) << folder;
    const ExtraWordIndex& index = *country->ExtraWordLookup;
    std::string missing;
    std::size_t checked = 0;
    for (std::size_t level = 0; level < country->LevelWordData->Count(); ++level) {
        for (const std::string& word : country->LevelWordData->Level(level).LevelWords) {
            ++checked;
            if (!index.Contains(ToUtf16(word))) {
                missing += " " + word + " (level " + std::to_string(level + 1) + ")";
            }
        }
    }
    EXPECT_GT(checked, 0u) << folder;
    EXPECT_TRUE(missing.empty()) << folder << "/bonus-words.txt lacks level words:" << missing;
}

INSTANTIATE_TEST_SUITE_P(Languages, DictionaryWords, ::testing::ValuesIn(content::Folders),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace lp
