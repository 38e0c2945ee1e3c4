#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelRecords.h"

// Checks the layout invariants of a level: every letter inside the GridSizeX by GridSizeY grid,
// no two letters on one cell, each word's letters spelling the word one UTF-16 unit per letter,
// consecutive letters side neighbours, LettersInfo equal to the words' letters in order, and one
// placed word per level word in the same order. Used by `letterpath-grid validate` and by the
// game's loader.
namespace lp {

struct LayoutProblem {
    int32_t Level = 0;             // level number, counted from 1
    std::optional<int32_t> CellX;  // the cell concerned, when the problem has one
    std::optional<int32_t> CellY;
    std::string Message;  // names the word and letter concerned

    // "level 3, cell (2, 1): ..." or "level 3: ...".
    std::string ToString() const;
};

// The parts of a layout, so that the screen and the prepared layouts of a CurrentLevelData can
// be checked as well as a LevelGrideInfo.
struct LayoutRef {
    const std::vector<std::string>& LevelWords;
    int32_t GridSizeX;
    int32_t GridSizeY;
    const std::vector<WordInfo>& WordsInfo;
    const std::vector<LetterInfo>& LettersInfo;
};

// `level` is the number put in every problem. An empty result means the layout is sound.
std::vector<LayoutProblem> CheckLayout(const LayoutRef& layout, int32_t level);
std::vector<LayoutProblem> CheckLevelLayout(const LevelGrideInfo& level, int32_t levelNumber);
// Every level of a list, numbered from 1 by position.
std::vector<LayoutProblem> CheckWordData(const WordData& data);

// An authored level fills its whole rectangle: one problem for every cell that no letter
// occupies. (Generated layouts may leave cells empty, so this is a separate check.)
std::vector<LayoutProblem> CheckLevelIsFull(const LevelGrideInfo& level, int32_t levelNumber);
// The authored-level check: every invariant plus no empty cell.
std::vector<LayoutProblem> CheckAuthoredLevel(const LevelGrideInfo& level, int32_t levelNumber);
// The same for every level of a list.
std::vector<LayoutProblem> CheckAuthoredWordData(const WordData& data);

// The problems `check` finds in each of a list's `count` levels, in order; `level(i)` is
// LevelGrids[i], numbered i + 1.
using LevelCheck = std::vector<LayoutProblem> (*)(const LevelGrideInfo&, int32_t);
std::vector<LayoutProblem> CheckEachLevel(
    std::size_t count, const std::function<const LevelGrideInfo&(std::size_t)>& level,
    LevelCheck check);

}  // namespace lp
