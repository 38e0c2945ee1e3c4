#pragma once

#include <cstdint>
#include <vector>

#include "grid/Authoring.h"
#include "platform/Random.h"

// The backtracking search behind TileRectangle, for one rectangle and one random stream.
//
// The board is a 64-bit mask (sides up to 8). The search always covers the lowest empty cell in
// scan order (row 0 first, each row from the left). Every cell before it is full, so the path
// through it either starts there or bends there, joining its upper and its right neighbour; the
// search grows the path up first and may jump back to continue from the right neighbour, which
// makes it complete. A pocket of empty cells that the growing path can no longer reach must be
// fillable by a subset of the remaining words, else the branch is cut.
namespace lp {

class TilingSearch {
public:
    enum class Result { Found, Exhausted, OutOfBudget };

    // `wantVariety` turns on the shape rules: at most a third of the words (at least one) lie in
    // a single row or column, and straight runs of three cells are continued only as a last
    // resort. Without it the search is plain and its exhaustion proves that no tiling exists.
    TilingSearch(GridRectangle rectangle, std::vector<int32_t> lengths, RandomSource& random,
                 int64_t nodeBudget, bool wantVariety);

    Result Run();
    int64_t Nodes() const { return nodes; }
    // After Found: one path per length, in the order of the lengths.
    std::vector<std::vector<GridCell>> Paths() const;

private:
    using Mask = uint64_t;
    using Sums = unsigned __int128;  // bit s set when s is a sum of some remaining lengths

    struct Growth {
        int wordIndex = 0;
        int startCell = 0;
        std::vector<int> firstArm;   // cells after the start cell, growing away from it
        std::vector<int> secondArm;  // after a bend at the start cell: from its right neighbour
        bool bent = false;
        Sums otherSums = 0;
    };

    bool PlaceNext();
    bool Grow(Growth& growth, int cellsLeft, int lastDirection, int runLength);
    bool FinishWord(Growth& growth);
    bool PocketsFit(Mask live, Sums sums, int needed) const;
    Sums SumsOfUnused() const;
    Mask Expand(Mask cells) const;
    Mask Flood(Mask seed, Mask open) const;
    bool CountNode();

    int sizeX;
    int sizeY;
    Mask full;
    Mask notFirstColumn;
    Mask notLastColumn;
    std::vector<int32_t> lengths;
    RandomSource& random;
    int64_t budget;
    bool wantVariety;
    int straightAllowed;

    Mask filled = 0;
    std::vector<bool> used;
    std::vector<std::vector<int>> paths;  // cell indices, y * sizeX + x
    int straightCount = 0;
    int64_t nodes = 0;
    bool outOfBudget = false;
};

}  // namespace lp
