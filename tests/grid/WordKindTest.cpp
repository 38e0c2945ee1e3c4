#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grid/ScriptedRandom.h"
#include "grid/WordKind.h"

namespace lp {
namespace {

using Cells = std::vector<std::pair<int, int>>;
using test::ScriptedRandom;

Cells Positions(const std::vector<LetterInfo>& letters) {
    Cells cells;
    for (const LetterInfo& letter : letters) {
        EXPECT_FALSE(letter.Word.has_value());
        EXPECT_FALSE(letter.WordLetter.has_value());
        cells.emplace_back(letter.LetterPosX, letter.LetterPosY);
    }
    return cells;
}

struct ShapeCase {
    const char* name;
    std::string word;
    int kind;
    std::vector<ScriptedRandom::Draw> draws;
    Cells cells;  // unshifted
};

TEST(WordKind, KindsBuildTheirPathsFromTheDrawnSegments) {
    const std::vector<ShapeCase> cases = {
        {"kind 1", "CAT", 1, {}, {{0, 0}, {1, 0}, {2, 0}}},
        {"kind 2", "CAT", 2, {}, {{-1, 0}, {-2, 0}, {-3, 0}}},
        {"kind 3",
         "ABCDEF",
         3,
         {{2, 6, 4}},
         {{0, -1}, {0, -2}, {0, -3}, {0, -4}, {1, -4}, {2, -4}}},
        {"kind 5", "ABCD", 5, {{2, 4, 3}}, {{0, 1}, {0, 2}, {0, 3}, {1, 3}}},
        {"kind 7",
         "ABCDEF",
         7,
         {{2, 5, 3}, {4, 6, 5}},
         {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        // S1 of a two-bend kind can be empty: letter 0 still steps in its direction (L).
        {"kind 9, empty first segment",
         "ABCD",
         9,
         {{2, 3, 2}, {3, 4, 3}},
         {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}}},
        {"kind 17",
         "ABCDEFG",
         17,
         {{2, 5, 3}, {4, 6, 4}, {5, 7, 6}},
         {{0, -1}, {0, -2}, {1, -2}, {1, -3}, {1, -4}, {0, -4}, {-1, -4}}},
        {"kind 24",
         "ABCDEFG",
         24,
         {{2, 4, 2}, {3, 5, 3}, {4, 6, 5}, {6, 7, 6}},
         {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {4, 0}, {5, 0}}},
        // s - q = 1 is not > a = 2 and n - s = 4 is not < q - a = 1, so t is drawn.
        {"kind 27 with t",
         "ABCDEFGH",
         27,
         {{2, 6, 2}, {3, 7, 3}, {4, 8, 4}, {7, 8, 7}},
         {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 3}, {-1, 3}}},
        // s - q = 3 > a = 2: u = s - q and no t is drawn.
        {"kind 27 without t",
         "ABCDEFGH",
         27,
         {{2, 6, 2}, {3, 7, 3}, {4, 8, 6}},
         {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}}},
        // The hook runs back into its first segment: returned as it is, (0, -1) twice.
        {"kind 27 crossing itself",
         "ABCDEFGH",
         27,
         {{2, 6, 4}, {5, 7, 5}, {6, 8, 6}, {7, 8, 7}},
         {{0, -1}, {0, -2}, {0, -3}, {1, -3}, {1, -2}, {1, -1}, {0, -1}, {-1, -1}}},
        {"kind 0 is kind 30",
         "ABCDEFGH",
         0,
         {{2, 6, 2}, {3, 7, 3}, {4, 8, 6}},
         {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}}},
        // One UTF-16 unit per letter: five Cyrillic letters are a five-letter word.
        {"Cyrillic length", "КОШКА", 3, {{2, 5, 2}}, {{0, -1}, {0, -2}, {1, -2}, {2, -2}, {3, -2}}},
        {"too short for the kind lies straight", "AB", 23, {}, {{0, 0}, {1, 0}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random;
        for (const auto& draw : c.draws) {
            random.Add(draw.min, draw.max, draw.value);
        }
        EXPECT_EQ(Positions(WordKind::GetRandomWordLetterList(c.word, c.kind, random)), c.cells);
        EXPECT_EQ(random.Left(), 0u);
    }
}

TEST(WordKind, LengthRuleBoundsTheKindDraw) {
    const std::vector<std::pair<int, std::pair<int, int>>> cases = {
        {3, {1, 6}}, {4, {1, 14}}, {5, {1, 22}}, {6, {3, 30}}, {12, {3, 30}}};
    for (const auto& [length, bounds] : cases) {
        EXPECT_EQ(WordKind::GetMaxIndedx(length), bounds.first) << length;
        EXPECT_EQ(WordKind::GetMinIndedx(length), bounds.second) << length;
        // The kind is drawn between the two, both ends included.
        ScriptedRandom random{{bounds.first, bounds.second + 1, 1}};
        EXPECT_EQ(WordKind::GetWordLetterList(std::string(length, 'A'), 0, 0, random).size(),
                  static_cast<std::size_t>(length));
    }
}

TEST(WordKind, ShapesAreShiftedOnlyWhereTheyGoNegative) {
    {
        ScriptedRandom random{{1, 7, 2}};  // kind 2 runs left of the origin
        EXPECT_EQ(Positions(WordKind::GetWordLetterList("CAT", 0, 0, random)),
                  (Cells{{2, 0}, {1, 0}, {0, 0}}));
    }
    {
        ScriptedRandom random{{1, 15, 5}, {2, 4, 3}};  // kind 5 keeps row 0 free
        EXPECT_EQ(Positions(WordKind::GetWordLetterList("ABCD", 0, 0, random)),
                  (Cells{{0, 1}, {0, 2}, {0, 3}, {1, 3}}));
    }
    {
        ScriptedRandom random{{1, 7, 3}, {2, 3, 2}};  // kind 3: down, then right
        EXPECT_EQ(Positions(WordKind::GetWordLetterList("CAT", 0, 0, random)),
                  (Cells{{0, 1}, {0, 0}, {1, 0}}));
    }
}

TEST(WordKind, FitTestIsGreaterThanAndRedrawsTheKind) {
    // Kind 1 for four letters reaches x = 3: accepted in a 3 by 3 grid.
    {
        ScriptedRandom random{{1, 15, 1}};
        EXPECT_EQ(Positions(WordKind::GetWordLetterList("ABCD", 3, 3, random)).back(),
                  std::make_pair(3, 0));
        EXPECT_EQ(random.Left(), 0u);
    }
    // Kind 1 for five letters reaches x = 4: redrawn; kind 3 with p = 3 then fits.
    {
        ScriptedRandom random{{1, 23, 1}, {1, 23, 3}, {2, 5, 3}};
        EXPECT_EQ(Positions(WordKind::GetWordLetterList("ABCDE", 3, 3, random)),
                  (Cells{{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
        EXPECT_EQ(random.Left(), 0u);
    }
    // A zero size accepts the first shape whatever its extent.
    {
        ScriptedRandom random{{3, 31, 1}};
        EXPECT_EQ(WordKind::GetWordLetterList("ABCDEFGHIJ", 3, 0, random).size(), 10u);
    }
}

TEST(WordKind, ShapeThatCanNeverFitEndsWithTheLastOneDrawn) {
    SeededRandom random(5);
    const std::vector<LetterInfo> letters =
        WordKind::GetWordLetterList("ABCDEFGHIJKLMNOPQRST", 2, 2, random);
    ASSERT_EQ(letters.size(), 20u);
    for (std::size_t k = 1; k < letters.size(); ++k) {
        EXPECT_EQ(std::abs(letters[k].LetterPosX - letters[k - 1].LetterPosX) +
                      std::abs(letters[k].LetterPosY - letters[k - 1].LetterPosY),
                  1);
    }
}

TEST(WordKind, WordsShorterThanThreeLettersLieStraightWithoutDraws) {
    ScriptedRandom random;  // any draw fails the test
    EXPECT_EQ(Positions(WordKind::GetWordLetterList("AB", 1, 1, random)), (Cells{{0, 0}, {1, 0}}));
    EXPECT_EQ(Positions(WordKind::GetWordLetterList("A", 1, 1, random)), (Cells{{0, 0}}));
    EXPECT_TRUE(WordKind::GetWordLetterList("", 1, 1, random).empty());
}

TEST(WordKind, SetLetterInfoTruncates) {
    const LetterInfo letter = WordKind::SetLetterInfo(2.9f, -1.7f);
    EXPECT_EQ(letter.LetterPosX, 2);
    EXPECT_EQ(letter.LetterPosY, -1);
}

}  // namespace
}  // namespace lp
