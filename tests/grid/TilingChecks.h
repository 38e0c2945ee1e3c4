#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LayoutCheck.h"
#include "data/LevelRecords.h"
#include "grid/Authoring.h"

namespace lp::authoringtest {

// An authored level must pass the layout checker and cover every cell of a board with sides
// MinAuthorSide to maxSide exactly once.
inline void ExpectFullTiling(const LevelGrideInfo& level, const std::string& what,
                             int32_t maxSide = MaxAuthorSide) {
    SCOPED_TRACE(what);
    for (const LayoutProblem& problem : CheckLevelLayout(level, level.LevelId)) {
        ADD_FAILURE() << problem.ToString();
    }
    ASSERT_GE(level.GridSizeX, MinAuthorSide);
    ASSERT_LE(level.GridSizeX, maxSide);
    ASSERT_GE(level.GridSizeY, MinAuthorSide);
    ASSERT_LE(level.GridSizeY, maxSide);
    std::vector<int> cover(level.GridSizeX * level.GridSizeY, 0);
    for (const LetterInfo& letter : level.LettersInfo) {
        if (letter.LetterPosX >= 0 && letter.LetterPosX < level.GridSizeX &&
            letter.LetterPosY >= 0 && letter.LetterPosY < level.GridSizeY) {
            ++cover[letter.LetterPosY * level.GridSizeX + letter.LetterPosX];
        }
    }
    for (int y = 0; y < level.GridSizeY; ++y) {
        for (int x = 0; x < level.GridSizeX; ++x) {
            EXPECT_EQ(cover[y * level.GridSizeX + x], 1) << "cell (" << x << ", " << y << ")";
        }
    }
}

// Words whose letters all lie in one row or one column (three letters or more).
inline int StraightWords(const LevelGrideInfo& level) {
    int straight = 0;
    for (const WordInfo& word : level.WordsInfo) {
        bool sameRow = true;
        bool sameColumn = true;
        for (const LetterInfo& letter : word.Letters) {
            sameRow = sameRow && letter.LetterPosY == word.Letters.front().LetterPosY;
            sameColumn = sameColumn && letter.LetterPosX == word.Letters.front().LetterPosX;
        }
        straight += word.Letters.size() >= 3 && (sameRow || sameColumn) ? 1 : 0;
    }
    return straight;
}

}  // namespace lp::authoringtest
