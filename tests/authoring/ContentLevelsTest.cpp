/*
 * Checks the committed level data on disk, without building a board on screen. For each language
 * folder the hand-readable levels.txt is parsed by ReadSource and compared, entry by entry, with
 * the levels.json that ReadWordDataFile loads. A second test looks at the JSON alone and checks
 * how the word counts grow, and a third runs the build script in its checking mode. The tests read
 * files and write none themselves, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/TilingChecks.h"
#include "data/LevelRecordsJson.h"
#include "platform/Text.h"

// The committed level lists of every language: built from their sources, sound, full boards,
// and following the difficulty curve.
namespace lp {
namespace {

using authoringtest::ExpectFullTiling;

// The source and binary directories are macros set by the build, so the tests do not depend on the
// directory they are started from.
const std::filesystem::path Languages =
    std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "languages";

const std::vector<std::string> Folders = {"French",  "German", "Japanese", "Indonesian",
                                          "English", "Spain",  "Portugal", "Netherlands",
                                          "Poland",  "Sweden", "Russia",   "Turkey"};

struct SourceLevel {
    std::string title;
    std::vector<std::string> words;
};

// `Title: WORD WORD ...`, `#` comment lines, an optional trailing `@SEED`.
std::vector<SourceLevel> ReadSource(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<SourceLevel> levels;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are skipped along with comments, and a carriage return counts as blank. The
        // position also marks where the title starts, so indentation does not become part of it.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // Records a failure and goes on, so one run reports each bad line of the file. The
            // skipped line also makes the level counts differ in the caller.
            ADD_FAILURE() << file << ": line without a title: " << line;
            continue;
        }
        SourceLevel level;
        level.title = line.substr(first, colon - first);
        while (!level.title.empty() && level.title.back() == ' ') {
            level.title.pop_back();
        }
        // Extraction splits on any whitespace, which also drops a carriage return at the end of
        // the line.
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) {
            // The seed is not a word. Kept in the list, it would make the comparison with
            // LevelWords fail.
            if (word[0] != '@') {
                level.words.push_back(word);
            }
        }
        levels.push_back(level);
    }
    return levels;
}

// Counts UTF-16 units, not the UTF-8 bytes of the string. A word such as "ÖL" is 3 bytes but 2
// letters, so counting bytes would let it pass the minimum of three.
size_t Letters(const std::string& word) {
    return ToUtf16(word).size();
}

TEST(ContentLevels, EveryLanguageHasFullBoardsBuiltFromItsSource) {
    for (const std::string& folder : Folders) {
        SCOPED_TRACE(folder);
        const std::vector<SourceLevel> source = ReadSource(Languages / folder / "levels.txt");
        const WordData data = ReadWordDataFile(Languages / folder / "levels.json");
        EXPECT_GE(data.LevelGrids.size(), folder == "English" ? 200u : 40u);
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(data.LevelGrids.size(), source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            const LevelGrideInfo& level = data.LevelGrids[i];
            const std::string where = folder + " level " + std::to_string(i + 1);
            // Ids start at 1 and follow the order of the source file, so moving a line there
            // renumbers the levels after it.
            EXPECT_EQ(level.LevelId, static_cast<int32_t>(i + 1)) << where;
            EXPECT_EQ(level.ExcelId, level.LevelId) << where;
            EXPECT_EQ(level.LevelTitle, source[i].title) << where;
            EXPECT_EQ(level.LevelWords, source[i].words) << where;
            ExpectFullTiling(level, where);
            std::set<std::string> distinct;
            for (const std::string& word : level.LevelWords) {
                EXPECT_GE(Letters(word), 3u) << where << ": " << word;
                EXPECT_TRUE(distinct.insert(word).second) << where << ": " << word << " twice";
            }
        }
    }
}

TEST(ContentLevels, FollowTheDifficultyCurve) {
    for (const std::string& folder : Folders) {
        SCOPED_TRACE(folder);
        const WordData data = ReadWordDataFile(Languages / folder / "levels.json");
        // Guarantees that back() below has a level to return.
        ASSERT_GE(data.LevelGrids.size(), 3u);
        size_t previousWords = 0;
        for (size_t i = 0; i < data.LevelGrids.size(); ++i) {
            const LevelGrideInfo& level = data.LevelGrids[i];
            const std::string where = "level " + std::to_string(i + 1);
            // The first three levels are the gentle start: three words each, none longer than four
            // letters.
            if (i < 3) {
                EXPECT_EQ(level.LevelWords.size(), 3u) << where;
                for (const std::string& word : level.LevelWords) {
                    EXPECT_LE(Letters(word), 4u) << where << ": " << word;
                }
            }
            // The count may stay level but not drop, as in 3, 3, 3, 4, 4. Starting from 0 lets the
            // first level pass.
            EXPECT_GE(level.LevelWords.size(), previousWords) << where << ": fewer words";
            EXPECT_LE(level.LevelWords.size(), 9u) << where;
            EXPECT_LE(level.LettersInfo.size(), 49u) << where;
            previousWords = level.LevelWords.size();
        }
        EXPECT_EQ(data.LevelGrids.back().LevelWords.size(), 9u);
    }
}

// Rebuilding from the sources must give the committed files byte for byte.
TEST(ContentLevels, RebuildIsByteIdentical) {
    const std::filesystem::path grid =
        std::filesystem::path(LETTERPATH_BINARY_DIR) / "letterpath-grid";
    // The redirections need a shell, which std::system provides. The file is looked for first, so
    // Python is not started when the grid tool has not been built.
    if (!std::filesystem::exists(grid) || std::system("python3 --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs python3 and a built letterpath-grid";
    }
    const std::filesystem::path script =
        std::filesystem::path(LETTERPATH_SOURCE_DIR) / "tools" / "content" / "build-levels.py";
    // The quotes keep paths with spaces in one piece. Normal output is thrown away but errors
    // still show, and the verdict is the exit status.
    const std::string command =
        "python3 '" + script.string() + "' --check --grid '" + grid.string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace lp
