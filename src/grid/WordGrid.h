#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/LevelRecords.h"
#include "grid/GridCell.h"
#include "grid/GridSizing.h"
#include "grid/NullLineCheck.h"
#include "platform/Random.h"

namespace lp {

// Turns a level's word list into a freshly generated layout: the first word takes a shape from
// WordKind, every later word a random walk from the first free cell in scan order (row 0 first,
// each row from column 0), each word reads along its path forwards or backwards at random, and
// the layout must pass the layout rules and the empty-line check. An attempt that breaks a rule
// is thrown away; after fourteen failed attempts the build gives up.
//
// One builder per caller; it is not re-entrant. Working buffers are kept between calls.
class WordGrid {
public:
    static constexpr int MaxAttempts = 14;
    static constexpr int MaxStartCells = 20;

    explicit WordGrid(RandomSource& random);

    // A new layout whose LevelWords is `words`, or nothing when every attempt fails.
    std::optional<LevelGrideInfo> GetTheLevelWordGrid(const std::vector<std::string>& words);

    // The placement area of the last attempt (for tests and tools).
    const GridSizing& Sizing() const { return sizing; }

private:
    bool GetCustumWordsGrid();
    GridCell GetStartPosition(GridCell from) const;
    bool AddGridWord(int length, GridCell start);
    bool GetThePositionCanUse(GridCell cell) const;
    void PlaceCells(std::span<const GridCell> wordCells);
    void ClearWalk();

    RandomSource& random;
    GridSizing sizing;
    NullLineCheck nullLineCheck;
    int wordnum = 0;
    int changenum = 0;
    int wordCount = 0;
    int totalLetters = 0;
    GridCell gridSize;

    std::vector<int> wordLengths;
    std::vector<GridCell> cells;       // every placed cell, word after word, in path order
    std::vector<uint8_t> reversed;     // per word: reads along its path backwards
    std::vector<GridCell> shape;       // the first word's cells
    std::vector<GridCell> agwletters;  // cells taken by the word being walked
    std::vector<uint8_t> cellMap;      // maxX * maxY, row-major: who holds each cell
    std::vector<uint8_t> scratch;
};

// The layout rules: no two letters on one cell, and the layout at most d columns wider and d rows
// taller than the number of words (d = 3 below 6 words, 4 up to 8, 5 from 9). On success
// `gridSize` becomes (largest x + 1, largest y + 1). `scratch` is a reusable buffer.
bool CheckCustumGridIsConform(int wordCount, std::span<const GridCell> letters, GridCell& gridSize,
                              std::vector<uint8_t>& scratch);

// The level life cycle's layout builder backed by a WordGrid of its own on `random` (which must
// outlive it).
std::function<std::optional<LevelGrideInfo>(const std::vector<std::string>& words)>
MakeWordGridBuilder(RandomSource& random);

}  // namespace lp
