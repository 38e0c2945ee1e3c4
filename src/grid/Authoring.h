#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelRecords.h"

// The level designer's search: lays a level's words as side-neighbour paths that together cover
// every cell of a rectangle, so that an authored board has no empty cell. The game's own grid
// builder (used for Refresh) may leave holes; authored levels may not.
namespace lp {

// One cell: X the column from the left, Y the row from the bottom.
struct GridCell {
    int32_t X = 0;
    int32_t Y = 0;

    bool operator==(const GridCell&) const = default;
};

struct GridRectangle {
    int32_t SizeX = 0;  // columns
    int32_t SizeY = 0;  // rows

    bool operator==(const GridRectangle&) const = default;
};

// Board sides allowed for an authored level. An eighth row or column would shrink every cell to
// 75 units on the 600-unit board, too small to trace comfortably on a phone.
inline constexpr int32_t MinAuthorSide = 3;
inline constexpr int32_t MaxAuthorSide = 7;

// The rectangles with both sides in [MinAuthorSide, MaxAuthorSide] and `cellCount` cells, best
// first: the largest cell on the 600 x 700 board area first, so near-square and portrait boards
// lead. Empty when no such rectangle exists.
std::vector<GridRectangle> AuthorRectangles(int32_t cellCount);

// Any rectangle can be tiled by paths of any lengths that add up to its area (cut a serpentine
// through it), so the only impossible case is a letter count that no allowed rectangle has.
enum class AuthorOutcome {
    Tiled,        // a tiling was found
    NoRectangle,  // no allowed rectangle has as many cells as the words have letters
};

struct AuthorSettings {
    uint64_t Seed = 1;
    // Search nodes (cells placed) allowed per rectangle before the next one is tried. When every
    // rectangle runs out, the first is cut as a serpentine of rows.
    int64_t NodeBudget = 4'000'000;
};

// A tiling: one path per length, in the order of the lengths, cells in path order.
struct AuthorTiling {
    AuthorOutcome Outcome = AuthorOutcome::NoRectangle;
    GridRectangle Rectangle;
    std::vector<std::vector<GridCell>> Paths;
    int64_t Nodes = 0;        // search nodes spent, over all rectangles tried
    bool Serpentine = false;  // the search ran out of budget and the fallback was used
};

// Tiles a rectangle with paths of the given lengths (each at least 1). Deterministic for a seed.
// Prefers bent paths over straight rows and columns.
AuthorTiling TileRectangle(const std::vector<int32_t>& lengths, const AuthorSettings& settings);

struct AuthorResult {
    AuthorOutcome Outcome = AuthorOutcome::NoRectangle;
    bool Serpentine = false;  // see AuthorTiling
    // Set when Outcome is Tiled: LevelWords, GridSizeX, GridSizeY, WordsInfo and LettersInfo
    // filled, each word read along its path forwards or backwards; the rest left at its initial
    // value for the caller.
    std::optional<LevelGrideInfo> Level;
    // Why there is no level, for the designer; empty when tiled.
    std::string Message;
};

// Checks the words (UTF-8, one letter per UTF-16 unit, at least one letter, no word twice, no
// surrogate pairs), tiles a rectangle with them and places their letters.
// Throws std::invalid_argument with a message naming the word when a word is unusable.
AuthorResult AuthorLevel(const std::vector<std::string>& words, const AuthorSettings& settings);

}  // namespace lp
