#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/LayoutCheck.h"
#include "grid/GridSizing.h"
#include "grid/NullLineCheck.h"
#include "grid/ScriptedRandom.h"
#include "grid/WordGrid.h"

namespace lp {
namespace {

using test::ScriptedRandom;
using Cells = std::vector<std::pair<int, int>>;

Cells Positions(const WordInfo& word) {
    Cells cells;
    for (const LetterInfo& letter : word.Letters) {
        cells.emplace_back(letter.LetterPosX, letter.LetterPosY);
    }
    return cells;
}

TEST(GridSizing, AreaGrowsByTheSizingRule) {
    struct Case {
        const char* name;
        int words;
        int letters;
        std::vector<std::pair<int, int>> sizes;  // columns x rows at attempts 1, 2, ...
    };
    const std::vector<Case> cases = {
        {"four words, 14 letters",
         4,
         14,
         {{4, 4},
          {5, 4},
          {5, 4},
          {5, 5},
          {5, 5},
          {5, 5},
          {6, 5},
          {6, 5},
          {6, 6},
          {6, 6},
          {6, 6},
          {7, 6},
          {7, 6},
          {7, 7},
          {7, 7}}},
        {"6 + 6 + 3 letters", 3, 15, {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 5}}},
        {"two words of three letters", 2, 6, {{3, 2}}},
        {"nine words, 49 letters", 9, 49, {{7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridSizing sizing;
        for (std::size_t attempt = 0; attempt < c.sizes.size(); ++attempt) {
            sizing.SetGridSize(c.words, c.letters);
            EXPECT_EQ(std::make_pair(sizing.maxX, sizing.maxY), c.sizes[attempt])
                << "attempt " << attempt + 1;
        }
    }
    // A new build starts from scratch.
    GridSizing sizing;
    sizing.SetGridSize(4, 14);
    sizing.SetGridSize(4, 14);
    sizing.isNewLevel = true;
    sizing.SetGridSize(2, 6);
    EXPECT_EQ(std::make_pair(sizing.maxX, sizing.maxY), std::make_pair(3, 2));
}

TEST(LayoutRules, WidthAndHeightMayExceedTheWordCountByAtMostD) {
    struct Case {
        int words;
        int d;
    };
    for (const Case c : {Case{2, 3}, Case{5, 3}, Case{6, 4}, Case{8, 4}, Case{9, 5}}) {
        SCOPED_TRACE("words " + std::to_string(c.words));
        std::vector<uint8_t> scratch;
        GridCell size;
        const int widest = c.words + c.d - 1;  // largest x of a layout exactly d wider
        const std::vector<GridCell> wideOk = {{0, 0}, {widest, 0}};
        ASSERT_TRUE(CheckCustumGridIsConform(c.words, wideOk, size, scratch));
        EXPECT_EQ(size, (GridCell{widest + 1, 1}));
        const std::vector<GridCell> wideBad = {{0, 0}, {widest + 1, 0}};
        EXPECT_FALSE(CheckCustumGridIsConform(c.words, wideBad, size, scratch));
        const std::vector<GridCell> tallOk = {{0, 0}, {0, widest}};
        EXPECT_TRUE(CheckCustumGridIsConform(c.words, tallOk, size, scratch));
        const std::vector<GridCell> tallBad = {{0, 0}, {0, widest + 1}};
        EXPECT_FALSE(CheckCustumGridIsConform(c.words, tallBad, size, scratch));
    }
    std::vector<uint8_t> scratch;
    GridCell size{7, 7};
    const std::vector<GridCell> shared = {{0, 0}, {1, 0}, {0, 0}};
    EXPECT_FALSE(CheckCustumGridIsConform(2, shared, size, scratch));
    EXPECT_EQ(size, (GridCell{7, 7}));
}

// A layout drawn as text, top row first: '#' a letter, '.' a free cell. The area is the picture.
struct Picture {
    std::vector<GridCell> letters;
    int32_t width = 0;
    int32_t height = 0;
};

Picture Draw(const std::vector<std::string>& rows) {
    Picture picture;
    picture.height = static_cast<int32_t>(rows.size());
    picture.width = static_cast<int32_t>(rows.front().size());
    for (int32_t r = 0; r < picture.height; ++r) {
        for (int32_t x = 0; x < picture.width; ++x) {
            if (rows[r][x] == '#') {
                picture.letters.push_back({x, picture.height - 1 - r});
            }
        }
    }
    return picture;
}

TEST(NullLineCheck, FindsEmptyLinesOnlyWhereTheWalksSaySo) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool hasLine;
    };
    const std::vector<Case> cases = {
        {"full grid", {"###", "###", "###"}, false},
        {"empty middle column", {"#.#", "#.#", "#.#"}, false},
        {"empty middle row", {"###", "...", "###"}, false},
        // The walk from row 2 leftward crosses (2, 2) .. (2, 4); (2, 2) has a letter to its left.
        {"3 by 5 channel", {"##.", "##.", "#..", "###", "##."}, true},
        // A downward walk reaches row 0 at column 2 and can move neither ahead nor back: it has
        // crossed the layout, which counts as an empty line.
        {"downward walk stuck in row 0", {"...#", "##.#", ".#.#"}, true},
    };
    NullLineCheck check;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = Draw(c.rows);
        EXPECT_EQ(check.GridIfHaveNullLine(picture.letters, picture.width, picture.height),
                  c.hasLine);
    }
}

// Runs a build on a script and checks that every draw was used.
std::optional<LevelGrideInfo> Build(ScriptedRandom& random, const std::vector<std::string>& words) {
    WordGrid builder(random);
    auto level = builder.GetTheLevelWordGrid(words);
    EXPECT_EQ(random.Left(), 0u) << "draws left over";
    return level;
}

TEST(WordGrid, ScriptedBuildFollowsTheDrawOrder) {
    // CAT and DOG: the area is 3 x 2. CAT takes kind 1 along row 0 and reads forwards; DOG walks
    // from (0, 1), the first free cell, and reads backwards.
    ScriptedRandom random;
    random.Add(1, 7, 1);                 // CAT: kind 1
    random.Add(0, 2, 0);                 // CAT: forwards
    random.AddDirections({1, 0, 2, 3});  // D: the start cell itself
    random.AddDirections({0, 1, 2, 3});  // O: up is outside, right is free
    random.AddDirections({2, 3, 1, 0});  // G: down taken, left is the walk, right free
    random.Add(0, 2, 1);                 // DOG: backwards
    const auto level = Build(random, {"CAT", "DOG"});
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->LevelWords, (std::vector<std::string>{"CAT", "DOG"}));
    EXPECT_EQ(level->GridSizeX, 3);
    EXPECT_EQ(level->GridSizeY, 2);
    EXPECT_EQ(level->LevelId, 0);
    EXPECT_FALSE(level->LevelTitle.has_value());
    ASSERT_EQ(level->WordsInfo.size(), 2u);
    EXPECT_EQ(Positions(level->WordsInfo[0]), (Cells{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(Positions(level->WordsInfo[1]), (Cells{{2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(level->WordsInfo[1].Letters[0].WordLetter, "D");
    EXPECT_EQ(level->WordsInfo[1].Letters[0].Word, "DOG");
    EXPECT_EQ(level->WordsInfo[1].KindIndex, 0);
    std::vector<LetterInfo> letters = level->WordsInfo[0].Letters;
    letters.insert(letters.end(), level->WordsInfo[1].Letters.begin(),
                   level->WordsInfo[1].Letters.end());
    EXPECT_EQ(level->LettersInfo, letters);
}

TEST(WordGrid, StuckWalkRestartsFromTheNextFreeCellAfterItsStart) {
    ScriptedRandom random;
    random.Add(1, 7, 1);  // CAT along row 0
    random.Add(0, 2, 0);
    // Walk 1 from (0, 1): right is the fourth direction and is never tried.
    random.AddDirections({0, 1, 2, 3});
    random.AddDirections({0, 2, 3, 1});
    // Walk 2 from (1, 1), the next free cell after (0, 1): D, O to the right, then G is stuck.
    random.AddDirections({0, 1, 2, 3});
    random.AddDirections({1, 0, 2, 3});
    random.AddDirections({0, 1, 2, 3});
    // Walk 3 from (2, 1): leftward.
    random.AddDirections({0, 1, 2, 3});
    random.AddDirections({3, 0, 1, 2});
    random.AddDirections({3, 0, 1, 2});
    random.Add(0, 2, 0);
    const auto level = Build(random, {"CAT", "DOG"});
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(Positions(level->WordsInfo[1]), (Cells{{2, 1}, {1, 1}, {0, 1}}));
}

TEST(WordGrid, FirstWordMayReachOneRowBeyondTheArea) {
    // Kind 5 for CAT ends in row 2 of a 3 x 2 area: accepted ("greater than"), and the layout is
    // three rows high.
    ScriptedRandom random;
    random.Add(1, 7, 5);
    random.Add(2, 3, 2);
    random.Add(0, 2, 0);
    random.AddDirections({0, 1, 2, 3});  // D at (0, 0)
    random.AddDirections({0, 1, 2, 3});  // up is CAT's, right free
    random.AddDirections({1, 0, 2, 3});
    random.Add(0, 2, 0);
    const auto level = Build(random, {"CAT", "DOG"});
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(Positions(level->WordsInfo[0]), (Cells{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(Positions(level->WordsInfo[1]), (Cells{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(level->GridSizeX, 3);
    EXPECT_EQ(level->GridSizeY, 3);
}

TEST(WordGrid, ImpossibleListGivesUpAfterFourteenAttempts) {
    SeededRandom random(11);
    WordGrid builder(random);
    // Twenty letters in one word can never lie within 4 columns and 4 rows.
    EXPECT_FALSE(builder.GetTheLevelWordGrid({"ABCDEFGHIJKLMNOPQRST"}).has_value());
    // The area was sized a fifteenth time before giving up; the next build starts afresh.
    const auto level = builder.GetTheLevelWordGrid({"CAT", "DOG", "EMU"});
    if (level) {
        EXPECT_TRUE(CheckLevelLayout(*level, 1).empty());
    }
}

TEST(WordGrid, EveryLayoutObeysTheInvariants) {
    const std::vector<std::string> pool = {"CAT",    "DOG",    "BIRD", "FISH",  "HORSE", "MOUSE",
                                           "EAGLE",  "TIGER",  "OWL",  "LION",  "ZEBRA", "PANDA",
                                           "RABBIT", "TURTLE", "ЛЕС",  "КОШКА", "ÇİÇEK", "さかな"};
    int built = 0;
    int layouts = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SeededRandom random(seed);
        const int count = 3 + static_cast<int>(seed % 7);  // 3 to 9 words
        std::vector<std::string> words;
        for (int i = 0; i < count; ++i) {
            words.push_back(pool[(seed * 7 + i * 5) % pool.size()]);
        }
        WordGrid builder(random);
        for (int round = 0; round < 4; ++round) {
            ++built;
            const auto level = builder.GetTheLevelWordGrid(words);
            if (!level) {
                continue;
            }
            ++layouts;
            SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
            ASSERT_EQ(level->LevelWords, words);
            for (const LayoutProblem& problem : CheckLevelLayout(*level, 1)) {
                ADD_FAILURE() << problem.ToString();
            }
            int largestX = 0;
            int largestY = 0;
            std::vector<GridCell> cells;
            for (const LetterInfo& letter : level->LettersInfo) {
                largestX = std::max(largestX, letter.LetterPosX);
                largestY = std::max(largestY, letter.LetterPosY);
                cells.push_back({letter.LetterPosX, letter.LetterPosY});
            }
            EXPECT_EQ(level->GridSizeX, largestX + 1);
            EXPECT_EQ(level->GridSizeY, largestY + 1);
            // The accepted layout passes the builder's own acceptance tests on its area.
            std::vector<uint8_t> scratch;
            GridCell size;
            EXPECT_TRUE(CheckCustumGridIsConform(count, cells, size, scratch));
            NullLineCheck check;
            EXPECT_FALSE(
                check.GridIfHaveNullLine(cells, builder.Sizing().maxX, builder.Sizing().maxY));
        }
    }
    // Most builds succeed; a builder that never did would pass the loop above vacuously.
    EXPECT_GT(layouts, built / 2);
}

}  // namespace
}  // namespace lp
