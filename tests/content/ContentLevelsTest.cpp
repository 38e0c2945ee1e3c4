/*
 * Holds each listed language's levels.json against the levels.txt it is built from, and checks its
 * boards, word counts and word lengths. ReadSource turns a text source into RuleLevel records,
 * which are compared with the built data or handed to LevelRuleProblems; that checker is itself
 * tried on small lists with a known fault. The last two tests run the build script as a child
 * process, one on the committed sources and one on a broken source in a temporary folder, and are
 * skipped when python3 or the grid tool is absent.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/LevelRules.h"
#include "data/LevelRecordsJson.h"
#include "grid/TilingChecks.h"
#include "platform/Text.h"
#include "support/TempFolder.h"

// The committed level lists of every language: built from their sources, sound, full boards,
// and following the difficulty curve.
namespace lp {
namespace {

using authoringtest::ExpectFullTiling;
using authoringtest::LevelRuleProblems;
using authoringtest::RuleLevel;
using authoringtest::RuleProblem;

const std::filesystem::path Languages =
    std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "languages";

// Folder names under Languages, also passed to LevelRuleProblems to say which language a list is
// in. The tests loop over this list, so a language left out of it goes unchecked.
const std::vector<std::string> Folders = {"French",  "German", "Japanese", "Indonesian",
                                          "English", "Spain",  "Portugal", "Netherlands",
                                          "Poland",  "Sweden", "Russia",   "Turkey"};

// `Title: WORD WORD ...`, `#` comment lines, an optional trailing `@SEED`.
std::vector<RuleLevel> ReadSource(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty list and no failure here; the size comparison
    // with levels.json is what shows it.
    std::ifstream in(file);
    std::vector<RuleLevel> levels;
    std::string line;
    // Counts skipped lines too, so a reported problem points at the real line of the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // '\r' is among the blanks, so an empty line with a Windows line end is skipped as well.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            ADD_FAILURE() << file << ": line without a title: " << line;
            // Records the failure but reads on, so one run lists each line without a title.
            continue;
        }
        RuleLevel level;
        level.line = number;
        // The first colon ends the title, so a title cannot contain one. "Animals : CAT" gives
        // "Animals" once the trailing space is cut.
        level.title = line.substr(first, colon - first);
        while (!level.title.empty() && level.title.back() == ' ') {
            level.title.pop_back();
        }
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        while (words >> word) {
            // A seed is no word of the level, so it must stay out of the comparison with
            // LevelWords. `>>` never yields an empty word, so word[0] exists.
            if (word[0] != '@') {
                level.words.push_back(word);
            }
        }
        levels.push_back(level);
    }
    return levels;
}

// Counts UTF-16 units, not bytes: "KUŞ" is 3 letters though it takes 4 bytes in UTF-8.
size_t Letters(const std::string& word) {
    return ToUtf16(word).size();
}

TEST(ContentLevels, EveryLanguageHasFullBoardsBuiltFromItsSource) {
    for (const std::string& folder : Folders) {
        SCOPED_TRACE(folder);
        const std::vector<RuleLevel> source = ReadSource(Languages / folder / "levels.txt");
        const WordData data = ReadWordDataFile(Languages / folder / "levels.json");
        // Must be fatal, as the loop uses one index for both lists.
        ASSERT_EQ(data.LevelGrids.size(), source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            const LevelGrideInfo& level = data.LevelGrids[i];
            const std::string where = folder + " level " + std::to_string(i + 1);
            // Ids run from 1 without gaps, in the order of the source.
            EXPECT_EQ(level.LevelId, static_cast<int32_t>(i + 1)) << where;
            EXPECT_EQ(level.ExcelId, level.LevelId) << where;
            EXPECT_EQ(level.LevelTitle, source[i].title) << where;
            // Compares the order of the words too, not just which ones there are.
            EXPECT_EQ(level.LevelWords, source[i].words) << where;
            ExpectFullTiling(level, where, MaxAuthorSide);
            std::set<std::string> distinct;
            for (const std::string& word : level.LevelWords) {
                EXPECT_GE(Letters(word), 3u) << where << ": " << word;
                // insert reports false in `second` when the word is already in the set.
                EXPECT_TRUE(distinct.insert(word).second) << where << ": " << word << " twice";
            }
        }
    }
}

TEST(ContentLevels, FollowTheDifficultyCurve) {
    for (const std::string& folder : Folders) {
        SCOPED_TRACE(folder);
        const WordData data = ReadWordDataFile(Languages / folder / "levels.json");
        ASSERT_GE(data.LevelGrids.size(), 3u);
        size_t previousWords = 0;
        for (size_t i = 0; i < data.LevelGrids.size(); ++i) {
            const LevelGrideInfo& level = data.LevelGrids[i];
            const std::string where = "level " + std::to_string(i + 1);
            // The first three levels have exactly three words of at most four letters, so at most
            // 12 letters in all.
            if (i < 3) {
                EXPECT_EQ(level.LevelWords.size(), 3u) << where;
                for (const std::string& word : level.LevelWords) {
                    EXPECT_LE(Letters(word), 4u) << where << ": " << word;
                }
            }
            // The word count may stay level but never drop: 3, 3, 3, 4, 4, 5 passes, while 4 after
            // 5 fails. Starting from 0 lets the first level through.
            EXPECT_GE(level.LevelWords.size(), previousWords) << where << ": fewer words";
            EXPECT_LE(level.LevelWords.size(), 9u) << where;
            EXPECT_LE(level.LettersInfo.size(), 49u) << where;
            previousWords = level.LevelWords.size();
        }
        // Together with the limit of nine above, this makes the curve end at its top instead of
        // stopping short.
        EXPECT_EQ(data.LevelGrids.back().LevelWords.size(), 9u);
    }
}

TEST(ContentLevels, EveryLanguageFollowsTheLevelRules) {
    for (const std::string& folder : Folders) {
        SCOPED_TRACE(folder);
        const std::filesystem::path file = Languages / folder / "levels.txt";
        // No problems means no pass through the loop; otherwise each one becomes its own failure
        // with the checker's text.
        for (const RuleProblem& problem :
             LevelRuleProblems(folder, file.string(), ReadSource(file))) {
            ADD_FAILURE() << problem.text;
        }
    }
}

// Each rule catches the fault it names, with file, line and level. The lists are too short for
// the curve past their first level and for the count, so only the rule under test is looked for.
TEST(LevelRules, NameTheBrokenRuleFileLineAndLevel) {
    const auto levelsOf = [](const std::vector<std::vector<std::string>>& lists) {
        std::vector<RuleLevel> levels;
        for (const std::vector<std::string>& words : lists) {
            levels.push_back({static_cast<int>(levels.size()) + 10, "Theme", words});
        }
        return levels;
    };
    // A sound opening level of three words with three letters each, put first so that the fault
    // sits in level 2.
    const std::vector<std::string> cats = {"CAT", "DOG", "SUN"};
    const std::vector<std::string> birds = {"OWL", "HEN", "EMU", "JAY", "ROOK", "CROW"};
    // A case passes when one problem has this rule and its text contains `named`, which is the
    // word or the place at fault.
    struct Case {
        const char* rule;
        const char* folder;
        std::vector<std::vector<std::string>> lists;
        std::string named;
    };
    // Most cases sit just past a limit. CAT DOG SUNS makes 3 + 3 + 4 = 10 letters; FROGS has five
    // letters where an opening level allows four; four of the six birds come back, one more than
    // half; and CAT stands in a fourth level, where three are allowed.
    const std::vector<Case> cases = {
        {"letters",
         "English",
         {cats, {"FIG", "OX", "HENS"}},
         "levels.txt:11: level 2 'Theme': letters: OX"},
        {"letters", "English", {cats, {"FIG", "BUTTERFLIES", "HEN"}}, "BUTTERFLIES"},
        {"letters", "German", {cats, {"FUSS", "STRAßE", "HUT"}}, "STRAßE"},
        {"letters", "Turkey", {{"KEDİ", "KUŞ", "ARI"}, {"EVİM", "SUQ", "ELMA"}}, "SUQ"},
        {"letters", "Japanese", {{"ねこや", "いぬや", "さるや"}, {"ネコヤ", "犬犬犬"}}, "犬犬犬"},
        {"twice", "English", {{"CAT", "DOG", "CAT"}}, "CAT"},
        {"board", "English", {{"CAT", "DOG", "SUNS"}}, "10 letters"},
        {"curve", "English", {{"CAT", "DOG", "SUN", "FIG"}}, "level 1 of 1 needs 3"},
        {"curve", "English", {{"CATS", "DOGS", "FROGS"}}, "FROGS"},
        {"overlap",
         "English",
         {birds, {"OWL", "HEN", "EMU", "JAY", "DUCK", "SWAN"}},
         "with level 1"},
        {"reuse",
         "English",
         {{"CAT", "DOG", "SUN"},
          {"CAT", "OWL", "HEN"},
          {"CAT", "BUS", "VAN"},
          {"CAT", "FIG", "JET"}},
         "level 4"},
        {"count", "Spain", {cats}, "at least 150"},
    };
    for (const Case& c : cases) {
        // EXPECT_TRUE(caught) alone would only say false, so the trace names the case.
        SCOPED_TRACE(std::string(c.rule) + " " + c.folder + " " + c.named);
        bool caught = false;
        for (const RuleProblem& problem :
             LevelRuleProblems(c.folder, "levels.txt", levelsOf(c.lists))) {
            if (problem.rule == c.rule && problem.text.find(c.named) != std::string::npos) {
                caught = true;
            }
        }
        EXPECT_TRUE(caught);
    }
    // Three words sharing the half of six: allowed, as is a word in three levels.
    const std::vector<RuleLevel> fair =
        levelsOf({birds, {"OWL", "HEN", "EMU", "DUCK", "SWAN", "GULL"}, {"OWL", "ROBIN", "WREN"}});
    // OWL stands in all three levels, and the second shares OWL, HEN and EMU with the first. Curve
    // and count problems are let through because so short a list breaks those rules anyway.
    for (const RuleProblem& problem : LevelRuleProblems("English", "levels.txt", fair)) {
        EXPECT_TRUE(problem.rule == "curve" || problem.rule == "count") << problem.text;
    }
}

// The file is looked for first, so no shell is started when the grid tool has not been built.
bool CanRunBuildScript() {
    return std::filesystem::exists(std::filesystem::path(LETTERPATH_BINARY_DIR) /
                                   "letterpath-grid") &&
           std::system("python3 --version >/dev/null 2>&1") == 0;
}

// build-levels.py with the given arguments; its output goes to `output`. Returns the status.
int RunBuildScript(const std::string& arguments, const std::filesystem::path& output) {
    const std::filesystem::path script =
        std::filesystem::path(LETTERPATH_SOURCE_DIR) / "tools" / "content" / "build-levels.py";
    const std::filesystem::path grid =
        std::filesystem::path(LETTERPATH_BINARY_DIR) / "letterpath-grid";
    // Paths are quoted for the shell, but `arguments` goes in as it stands so that it can hold
    // several; a caller quotes its own paths. `2>&1` has to follow the redirection, or error
    // messages would miss the file.
    const std::string command = "python3 '" + script.string() + "' --grid '" + grid.string() +
                                "' " + arguments + " >'" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked here. A command
    // ended by a signal, or never started, gives -1, which matches no expected status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Rebuilding from the sources must give the committed files byte for byte.
TEST(ContentLevels, RebuildIsByteIdentical) {
    if (!CanRunBuildScript()) {
        GTEST_SKIP() << "needs python3 and a built letterpath-grid";
    }
    test::TempFolder folder("rebuild");
    // The script's output is read only if the check fails, to show what differed.
    EXPECT_EQ(RunBuildScript("--check", folder / "out.txt"), 0)
        << test::ReadText(folder / "out.txt");
}

// A broken source stops the build, naming file, line, level and rule, and writes no levels.json.
TEST(ContentLevels, BuildScriptStopsOnABrokenRule) {
    if (!CanRunBuildScript()) {
        GTEST_SKIP() << "needs python3 and a built letterpath-grid";
    }
    // A content root of its own, passed with --content, keeps the broken source away from the
    // committed files.
    test::TempFolder content("levels");
    const std::filesystem::path language = content / "languages" / "English";
    // An ofstream creates no folders, so these have to exist before the source is written.
    std::filesystem::create_directories(language);
    std::ofstream(language / "levels.txt")
        << "# two levels\nAnimals: CAT DOG OWL\nLonger: CATS DOGS FROG\n";
    const int status =
        RunBuildScript("--content '" + content.Path().string() + "' English", content / "out.txt");
    const std::string output = test::ReadText(content / "out.txt");
    // An uncaught Python exception also exits with 1, so the two messages below are needed to show
    // that the rules stopped the build.
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("levels.txt:3: level 2 'Longer': curve:"), std::string::npos) << output;
    // Both problems are expected from one run, so the script must not stop at the first.
    EXPECT_NE(output.find("count: 2 levels"), std::string::npos) << output;
    // The folder held only levels.txt, so a levels.json here could only come from the script.
    EXPECT_FALSE(std::filesystem::exists(language / "levels.json"));
}

}  // namespace
}  // namespace lp
