/*
 * Holds the layout checker to a small sound level and to copies of it that are each broken in one
 * way. GoodLevel builds the level, a case's breakIt function damages it, and the texts of the
 * problems found are searched for the expected sentence. The letters are stored twice, under their
 * words and in LettersInfo, so an edit made in one place alone also makes the two lists disagree.
 * The last test goes through the list check, which numbers levels by their position.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/LayoutCheck.h"

namespace lp {
namespace {

// CAT along row 0 and DOG backwards along row 1 of a 3 by 2 grid.
LevelGrideInfo GoodLevel() {
    // LevelId keeps its initial value, as the tests pass the level number to CheckLevelLayout
    // themselves.
    LevelGrideInfo level;
    level.LevelWords = {"CAT", "DOG"};
    level.GridSizeX = 3;
    level.GridSizeY = 2;
    level.WordsInfo = {
        WordInfo{"CAT", 0, {{"CAT", "C", 0, 0}, {"CAT", "A", 1, 0}, {"CAT", "T", 2, 0}}},
        WordInfo{"DOG", 0, {{"DOG", "D", 2, 1}, {"DOG", "O", 1, 1}, {"DOG", "G", 0, 1}}}};
    // LettersInfo repeats the letters in word order, so CAT fills entries 0 to 2 and DOG entries 3
    // to 5.
    for (const WordInfo& word : level.WordsInfo) {
        level.LettersInfo.insert(level.LettersInfo.end(), word.Letters.begin(), word.Letters.end());
    }
    return level;
}

// Changes a letter of a word and its copy in LettersInfo alike.
void ChangeLetter(LevelGrideInfo& level, int word, int letter,
                  const std::function<void(LetterInfo&)>& change) {
    change(level.WordsInfo[word].Letters[letter]);
    // The index holds only while both words have three letters and LettersInfo is still in word
    // order: letter 2 of word 1 is entry 1 * 3 + 2 = 5.
    change(level.LettersInfo[word * 3 + letter]);
}

TEST(LayoutCheck, SoundLayoutHasNoProblems) {
    EXPECT_TRUE(CheckLevelLayout(GoodLevel(), 1).empty());
    // Letters count UTF-16 units: a Japanese word of three kana has three letters.
    LevelGrideInfo level;
    level.LevelWords = {"ねこだ"};
    level.GridSizeX = 3;
    level.GridSizeY = 1;
    level.WordsInfo = {WordInfo{
        "ねこだ", 0, {{"ねこだ", "ね", 0, 0}, {"ねこだ", "こ", 1, 0}, {"ねこだ", "だ", 2, 0}}}};
    level.LettersInfo = level.WordsInfo[0].Letters;
    EXPECT_TRUE(CheckLevelLayout(level, 1).empty());
}

TEST(LayoutCheck, EachBrokenInvariantIsReportedWithLevelAndCell) {
    struct Case {
        const char* name;
        std::function<void(LevelGrideInfo&)> breakIt;
        std::string expected;  // part of one problem's text
    };
    const std::vector<Case> cases = {
        {"outside the grid", [](LevelGrideInfo& l) { l.GridSizeX = 2; },
         "level 7, cell (2, 0): letter 3 of word 'CAT' lies outside the 2 by 2 grid"},
        {"shared cell",
         [](LevelGrideInfo& l) {
             // DOG is bent to D (3, 1), O (3, 0), G (2, 0), which is the cell of the T. The fourth
             // column keeps it on the grid and each step still goes to a side neighbour, so the
             // shared cell is the only fault.
             l.GridSizeX = 4;
             ChangeLetter(l, 1, 0, [](LetterInfo& x) { x.LetterPosX = 3; });
             ChangeLetter(l, 1, 1, [](LetterInfo& x) {
                 x.LetterPosX = 3;
                 x.LetterPosY = 0;
             });
             ChangeLetter(l, 1, 2, [](LetterInfo& x) {
                 x.LetterPosX = 2;
                 x.LetterPosY = 0;
             });
         },
         "level 7, cell (2, 0): letter 3 of word 'DOG' shares its cell with letter 'T' of word "
         "'CAT'"},
        {"wrong letter",
         [](LevelGrideInfo& l) {
             ChangeLetter(l, 0, 1, [](LetterInfo& x) { x.WordLetter = "O"; });
         },
         "level 7, cell (1, 0): letter 2 of word 'CAT' is 'O' but should be 'A'"},
        {"letter of another word",
         [](LevelGrideInfo& l) { ChangeLetter(l, 0, 0, [](LetterInfo& x) { x.Word = "DOG"; }); },
         "level 7, cell (0, 0): letter 1 of word 'CAT' names the word 'DOG'"},
        {"not side neighbours",
         [](LevelGrideInfo& l) {
             // The wider grid keeps the T inside at (3, 0), so the gap of two cells from the A at
             // (1, 0) is what gets reported.
             l.GridSizeX = 4;
             ChangeLetter(l, 0, 2, [](LetterInfo& x) { x.LetterPosX = 3; });
         },
         "level 7, cell (3, 0): letter 3 of word 'CAT' is not a side neighbour of the letter "
         "before it at (1, 0)"},
        {"diagonal step",
         [](LevelGrideInfo& l) {
             // The T drops to (2, 1) and the D rises to (2, 0), so A to T and D to O both become
             // diagonal. LettersInfo keeps the old cells here.
             std::swap(l.WordsInfo[1].Letters[0].LetterPosY, l.WordsInfo[0].Letters[2].LetterPosY);
         },
         "is not a side neighbour"},
        {"too few letters", [](LevelGrideInfo& l) { l.WordsInfo[1].Letters.pop_back(); },
         "level 7: word 'DOG' has 3 letters but 2 are placed"},
        {"LettersInfo out of order",
         [](LevelGrideInfo& l) { std::swap(l.LettersInfo[0], l.LettersInfo[1]); },
         "level 7, cell (1, 0): LettersInfo entry 1 is letter 'A' of word 'CAT' but the words "
         "give letter 'C' of word 'CAT' at (0, 0)"},
        {"LettersInfo short", [](LevelGrideInfo& l) { l.LettersInfo.pop_back(); },
         "level 7: LettersInfo holds 5 letters but the words hold 6"},
        {"LettersInfo extra",
         [](LevelGrideInfo& l) { l.LettersInfo.push_back(l.LettersInfo.front()); },
         "level 7, cell (0, 0): LettersInfo entry 7 (letter 'C' of word 'CAT') belongs to no "
         "placed word"},
        {"missing placed word", [](LevelGrideInfo& l) { l.LevelWords.push_back("EMU"); },
         "level 7: the level has 3 words but 2 are placed"},
        {"placed word differs", [](LevelGrideInfo& l) { l.LevelWords[1] = "GOD"; },
         "level 7: placed word 2 is 'DOG' but level word 2 is 'GOD'"},
        {"word listed twice", [](LevelGrideInfo& l) { l.LevelWords[1] = "CAT"; },
         "level 7: word 'CAT' is listed twice (words 1 and 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case keeps one case's damage out of the next.
        LevelGrideInfo level = GoodLevel();
        c.breakIt(level);
        const auto problems = CheckLevelLayout(level, 7);
        ASSERT_FALSE(problems.empty());
        std::string all;
        // One change can cause several problems: a width of 2 puts both the T and the D outside.
        // The texts are joined so that the expected one may stand anywhere among them.
        for (const LayoutProblem& problem : problems) {
            all += problem.ToString() + "\n";
        }
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

TEST(LayoutCheck, LevelListNumbersLevelsFromOne) {
    WordData data;
    data.LevelGrids = {GoodLevel(), GoodLevel(), GoodLevel()};
    // One row is left, so D, O and G in row 1 fall outside while CAT in row 0 stays valid. Index 2
    // is reported as level 3.
    data.LevelGrids[2].GridSizeY = 1;
    const auto problems = CheckWordData(data);
    ASSERT_EQ(problems.size(), 3u);  // the three letters of DOG
    for (const LayoutProblem& problem : problems) {
        EXPECT_EQ(problem.Level, 3);
        EXPECT_EQ(problem.CellY, 1);
    }
}

}  // namespace
}  // namespace lp
