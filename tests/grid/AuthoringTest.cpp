/*
 * Tests how a word list becomes a level whose letters fill a whole board, first through
 * AuthorLevel and AuthorRectangles and then through the letterpath-grid program. The letter total
 * decides the board: if no allowed rectangle has that many cells the result is NoRectangle,
 * otherwise the words are laid as paths that cover it. The tests fix seeds and budgets to make
 * results repeatable, and ExpectFullTiling checks the finished levels cell by cell. The command
 * test runs the program through a shell and reads back its exit status and its combined output.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/LevelRecordsJson.h"
#include "grid/Authoring.h"
#include "grid/TilingChecks.h"
#include "platform/Text.h"
#include "support/WordLists.h"

namespace lp {
namespace {

using authoringtest::ExpectFullTiling;
using authoringtest::StraightWords;

using test::WordsOfLengths;

struct FeasibleCase {
    const char* name;
    std::vector<std::string> words;
    GridRectangle board;  // the board the sizing rule must choose
};

TEST(AuthorLevel, TilesFeasibleWordListsCompletely) {
    // Each board's cell count equals the sum of the word lengths: 3 + 4 + 6 + 7 = 20 gives 4 x 5,
    // and the kana words have 4 + 3 + 4 + 4 = 15 letters, giving 3 x 5.
    const std::vector<FeasibleCase> cases = {
        {"three of three", {"CAT", "DOG", "SUN"}, {3, 3}},
        {"three of four", {"FISH", "BIRD", "FROG"}, {3, 4}},
        {"one word fills 3x3", {"ABCDEFGHI"}, {3, 3}},
        {"single letters", WordsOfLengths({1, 1, 1, 1, 1, 1, 1, 1, 1}), {3, 3}},
        {"mixed 4x5", WordsOfLengths({3, 4, 6, 7}), {4, 5}},
        {"nine words 7x7", WordsOfLengths({5, 6, 7, 4, 5, 6, 7, 4, 5}), {7, 7}},
        {"eight words 6x7", WordsOfLengths({3, 9, 6, 7, 8, 4, 4, 1}), {6, 7}},
        {"full 7x7", WordsOfLengths({7, 7, 7, 7, 7, 7, 7}), {7, 7}},
        {"one word 7x7", WordsOfLengths({49}), {7, 7}},
        {"kana", {"でんしゃ", "りんご", "ともだち", "ラーメン"}, {3, 5}},
    };
    for (const FeasibleCase& c : cases) {
        AuthorSettings settings;
        settings.Seed = 7;
        const AuthorResult result = AuthorLevel(c.words, settings);
        // Must stop the test on failure, because the checks below dereference Level.
        ASSERT_TRUE(result.Level.has_value()) << c.name << ": " << result.Message;
        EXPECT_EQ(result.Outcome, AuthorOutcome::Tiled) << c.name;
        // The search itself has to succeed within the default budget; a level from the fallback
        // would also tile the board but fails here.
        EXPECT_FALSE(result.Serpentine) << c.name;
        EXPECT_EQ(result.Level->LevelWords, c.words) << c.name;
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((GridRectangle{result.Level->GridSizeX, result.Level->GridSizeY}), c.board)
            << c.name;
        ExpectFullTiling(*result.Level, c.name);
    }
}

TEST(AuthorLevel, ReportsLetterCountsThatFitNoBoard) {
    const std::vector<std::vector<int>> cases = {
        {3, 4},                    // 7, a prime
        {3, 3, 5},                 // 11, a prime
        {4, 6},                    // 10 = 2 x 5 only
        {9, 9, 9},                 // 27 = 3 x 9 only
        {3, 4},                    // again: nothing is cached between calls
        {8, 8, 8, 8},              // 32 = 4 x 8 only: no side above 7
        {8, 8, 8, 8, 8, 8, 8, 8},  // 64 = 8 x 8
        {9, 9, 9, 9, 9, 9, 9, 9},  // 72 > 7 x 7
        {2, 2},                    // 4 = 2 x 2
    };
    for (const std::vector<int>& lengths : cases) {
        // The outcome depends only on the total, so the lengths are chosen for their sum and the
        // words themselves do not matter.
        const AuthorResult result = AuthorLevel(WordsOfLengths(lengths), AuthorSettings{});
        EXPECT_EQ(result.Outcome, AuthorOutcome::NoRectangle);
        EXPECT_FALSE(result.Level.has_value());
        EXPECT_NE(result.Message.find("no tiling"), std::string::npos) << result.Message;
    }
}

TEST(AuthorLevel, IsDeterministicPerSeedAndVariesAcrossSeeds) {
    // 30 letters, which fit a 5 x 6 board and leave room for many different tilings.
    const std::vector<std::string> words = WordsOfLengths({5, 6, 4, 5, 7, 3});
    AuthorSettings settings;
    settings.Seed = 42;
    const AuthorResult first = AuthorLevel(words, settings);
    const AuthorResult again = AuthorLevel(words, settings);
    ASSERT_TRUE(first.Level && again.Level);
    EXPECT_EQ(*first.Level, *again.Level);

    bool anyDiffers = false;
    // Two seeds may happen to give the same tiling, so up to five are tried and one that differs
    // from seed 42 is enough. The loop ends at the first difference.
    for (uint64_t seed = 1; seed <= 5 && !anyDiffers; ++seed) {
        settings.Seed = seed;
        const AuthorResult other = AuthorLevel(words, settings);
        ASSERT_TRUE(other.Level);
        anyDiffers = other.Level->WordsInfo != first.Level->WordsInfo;
    }
    EXPECT_TRUE(anyDiffers);
}

TEST(AuthorLevel, PrefersBentPathsOverRows) {
    const std::vector<std::vector<int>> lists = {
        {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 36 cells in threes: rows would be easy
        {6, 6, 6, 6, 6, 6},                    // 6x6 rows would be easy
        {5, 6, 7, 4, 5, 6, 7, 4, 5},
        {4, 4, 4, 4},
    };
    for (const std::vector<int>& lengths : lists) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            AuthorSettings settings;
            settings.Seed = seed;
            const AuthorResult result = AuthorLevel(WordsOfLengths(lengths), settings);
            ASSERT_TRUE(result.Level);
            // At most a third of the words may be straight, but one is allowed for short lists: 12
            // words allow 4, 9 allow 3, 6 allow 2 and 4 allow 1.
            const int allowed = std::max<int>(1, static_cast<int>(lengths.size()) / 3);
            EXPECT_LE(StraightWords(*result.Level), allowed)
                << lengths.size() << " words, seed " << seed;
        }
    }
}

TEST(AuthorLevel, FallsBackToASerpentineWhenTheBudgetRunsOut) {
    AuthorSettings settings;
    // One search step cannot place nine words, so this forces the fallback. The same list tiles
    // without it under the default budget in the first test.
    settings.NodeBudget = 1;
    const std::vector<std::string> words = WordsOfLengths({5, 6, 7, 4, 5, 6, 7, 4, 5});
    const AuthorResult result = AuthorLevel(words, settings);
    ASSERT_TRUE(result.Level);
    EXPECT_TRUE(result.Serpentine);
    ExpectFullTiling(*result.Level, "serpentine");
}

TEST(AuthorLevel, CountsLettersAsUtf16Units) {
    // 4 + 3 + 5 = 12 letters. Counted as UTF-8 bytes the total would be 17, a prime that fits no
    // board, so a wrong unit shows up as a missing level.
    const AuthorResult result = AuthorLevel({"İNEK", "KIŞ", "ÇİÇEK"}, AuthorSettings{});
    ASSERT_TRUE(result.Level);
    EXPECT_EQ(result.Level->LettersInfo.size(), 12u);
    EXPECT_EQ(result.Level->WordsInfo[0].Letters[0].WordLetter, "İ");
    EXPECT_EQ(result.Level->WordsInfo[1].Letters[2].WordLetter, "Ş");
    ExpectFullTiling(*result.Level, "Turkish");
}

TEST(AuthorLevel, RejectsUnusableWordsNamingThem) {
    // Each list is paired with text the exception message must contain. The \xFF byte can never
    // occur in UTF-8, while the four-byte sequence is valid UTF-8 but needs two UTF-16 units and
    // so cannot be one letter.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"CAT", "DOG", "CAT"}, "CAT"},
        {{"CAT", "", "SUN"}, "empty"},
        {{"CAT", "D\xFFG", "SUN"}, "UTF-8"},
        {{"CAT", "D\xF0\x9F\x98\x80G", "SUN"}, "one UTF-16 unit"},
        {{}, "no words"},
    };
    for (const auto& [words, named] : cases) {
        try {
            AuthorLevel(words, AuthorSettings{});
            // Reached only if AuthorLevel returned instead of throwing. An exception of another
            // type is not caught here and fails the test by itself.
            ADD_FAILURE() << "accepted a list that should fail naming " << named;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

TEST(AuthorRectangles, PutsTheLargestCellsAndPortraitFirst) {
    using R = GridRectangle;
    EXPECT_EQ(AuthorRectangles(9), (std::vector<R>{{3, 3}}));
    // Rectangles are columns by rows, so the portrait 3 x 4 comes before 4 x 3. 2 x 6 is missing
    // because a side of 2 is too short.
    EXPECT_EQ(AuthorRectangles(12), (std::vector<R>{{3, 4}, {4, 3}}));
    // 3 x 8 has the right area too, but a side of 8 is over the limit of 7.
    EXPECT_EQ(AuthorRectangles(24), (std::vector<R>{{4, 6}, {6, 4}}));
    EXPECT_EQ(AuthorRectangles(28), (std::vector<R>{{4, 7}, {7, 4}}));
    EXPECT_EQ(AuthorRectangles(30), (std::vector<R>{{5, 6}, {6, 5}}));
    EXPECT_EQ(AuthorRectangles(49), (std::vector<R>{{7, 7}}));
    EXPECT_TRUE(AuthorRectangles(40).empty());  // 5 x 8 only
    EXPECT_TRUE(AuthorRectangles(64).empty());
    EXPECT_TRUE(AuthorRectangles(7).empty());
    EXPECT_TRUE(AuthorRectangles(27).empty());
    EXPECT_TRUE(AuthorRectangles(0).empty());
}

// The command as the build script runs it.
struct CommandRun {
    // Stays -1 if the program could not be started or did not exit normally, which no expected
    // status matches.
    int status = -1;
    std::string output;
};

CommandRun RunGrid(const std::string& arguments) {
    const std::filesystem::path program =
        std::filesystem::path(LETTERPATH_BINARY_DIR) / "letterpath-grid";
    CommandRun run;
    // The program path is quoted against spaces, but the arguments go to the shell as they are and
    // are split there. Error output is merged in so that messages can be searched in one string.
    const std::string command = "'" + program.string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // Reads to the end before pclose, which waits for the program; a full pipe would otherwise
    // block it.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(AuthorCommand, PrintsALevelOrSaysWhyNot) {
    if (!std::filesystem::exists(std::filesystem::path(LETTERPATH_BINARY_DIR) /
                                 "letterpath-grid")) {
        GTEST_SKIP() << "letterpath-grid is not built";
    }
    const CommandRun good = RunGrid("author --seed 3 CAT DOG SUN");
    ASSERT_EQ(good.status, 0) << good.output;
    LevelGrideInfo level;
    // The whole output is parsed, error stream included, so a successful run must print nothing
    // besides the level.
    FromJson(ParseJson(good.output, "author output"), level);
    EXPECT_EQ(level.LevelWords, (std::vector<std::string>{"CAT", "DOG", "SUN"}));
    ExpectFullTiling(level, "command output");
    EXPECT_EQ(RunGrid("author --seed 3 CAT DOG SUN").output, good.output);

    // Status 1 means the words were usable but fit no board (CAT and DOGS have 7 letters); status
    // 2 means the arguments or the word list were rejected. The text must appear in the output.
    const std::vector<std::tuple<std::string, int, std::string>> failures = {
        {"author CAT DOGS", 1, "no tiling"},
        {"author", 2, "no words"},
        {"author --seed", 2, "--seed"},
        {"author --seed x CAT DOG SUN", 2, "--seed"},
        {"author --budget 0 CAT DOG SUN", 2, "--budget"},
        {"author --colour red CAT DOG SUN", 2, "--colour"},
        {"author CAT DOG CAT", 2, "twice"},
    };
    for (const auto& [arguments, status, message] : failures) {
        const CommandRun run = RunGrid(arguments);
        EXPECT_EQ(run.status, status) << arguments << ": " << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << arguments << ": " << run.output;
    }
}

}  // namespace
}  // namespace lp
