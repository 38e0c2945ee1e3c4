/*
 * Finds a tiling by depth-first backtracking that runs across word boundaries: choosing a word,
 * growing its path and closing it call one another, so the board fills up at the deepest call, and
 * a failure there returns into the growth loop of an earlier word. The filled mask, the used
 * flags, the paths and the straight count are shared by all levels, so a step that fails must put
 * them back. Flood fills cut a branch as soon as an empty pocket cannot be made up from the unused
 * lengths.
 */
#include "grid/AuthoringSearch.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace lp {

namespace {

constexpr int Up = 0;
constexpr int Right = 1;
constexpr int Down = 2;
constexpr int Left = 3;

struct Move {
    int cell = 0;
    int direction = 0;
    bool bend = false;  // jump back to the start cell and go on from its right neighbour
};

// Needs 0 <= cell < 64, as a shift outside that range is undefined; callers test the board edges
// first.
uint64_t Bit(int cell) {
    return uint64_t{1} << cell;
}

template <class T>
void Shuffle(std::vector<T>& items, RandomSource& random) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
        std::swap(items[i], items[random.Range(0, i + 1)]);
    }
}

}  // namespace

TilingSearch::TilingSearch(GridRectangle rectangle, std::vector<int32_t> wordLengths,
                           RandomSource& randomSource, int64_t nodeBudget, bool variety)
    : sizeX(rectangle.SizeX),
      sizeY(rectangle.SizeY),
      lengths(std::move(wordLengths)),
      random(randomSource),
      budget(nodeBudget),
      wantVariety(variety) {
    const int cells = sizeX * sizeY;
    // A shift by 64 would be undefined, so an 8 x 8 board takes all ones directly. A 3 x 4 board
    // gives (1 << 12) - 1, twelve set bits.
    full = cells >= 64 ? ~Mask{0} : (Mask{1} << cells) - 1;
    Mask firstColumn = 0;
    Mask lastColumn = 0;
    for (int y = 0; y < sizeY; ++y) {
        firstColumn |= Bit(y * sizeX);
        lastColumn |= Bit(y * sizeX + sizeX - 1);
    }
    notFirstColumn = full & ~firstColumn;
    notLastColumn = full & ~lastColumn;
    straightAllowed = std::max(1, static_cast<int>(lengths.size()) / 3);
}

TilingSearch::Result TilingSearch::Run() {
    filled = 0;
    used.assign(lengths.size(), false);
    paths.assign(lengths.size(), {});
    straightCount = 0;
    nodes = 0;
    outOfBudget = false;
    int64_t total = 0;
    for (int32_t length : lengths) {
        total += length;
    }
    // PlaceNext stops at a full board without asking whether words are left: lengths 3, 3, 3, 1 on
    // 3 x 3 could fill it and leave the last path empty. Equal totals rule that out.
    if (total != sizeX * sizeY) {
        return Result::Exhausted;
    }
    if (!PlaceNext()) {
        return outOfBudget ? Result::OutOfBudget : Result::Exhausted;
    }
    // Words of equal length are interchangeable; deal their paths out at random.
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::vector<size_t> group;
        for (size_t j = i; j < lengths.size(); ++j) {
            if (lengths[j] == lengths[i]) {
                group.push_back(j);
            }
        }
        if (group.front() != i) {
            continue;
        }
        for (size_t g = group.size() - 1; g > 0; --g) {
            std::swap(paths[group[g]], paths[group[random.Range(0, static_cast<int>(g) + 1)]]);
        }
    }
    return Result::Found;
}

std::vector<std::vector<GridCell>> TilingSearch::Paths() const {
    std::vector<std::vector<GridCell>> result;
    for (const std::vector<int>& path : paths) {
        std::vector<GridCell> cells;
        for (int cell : path) {
            cells.push_back({cell % sizeX, cell / sizeX});
        }
        result.push_back(std::move(cells));
    }
    return result;
}

// Once the budget is passed the flag stays set until the next Run, and the loops of PlaceNext and
// Grow return on seeing it, so no other branch is tried.
bool TilingSearch::CountNode() {
    if (++nodes > budget) {
        outOfBudget = true;
        return false;
    }
    return true;
}

// A shift by one can carry a bit over a row edge: with width 4, cell 3 << 1 is cell 4, column 0 of
// the next row, which notFirstColumn removes. notLastColumn does the same for the opposite shift,
// and full cuts what leaves the top.
TilingSearch::Mask TilingSearch::Expand(Mask cells) const {
    return (((cells << 1) & notFirstColumn) | ((cells >> 1) & notLastColumn) | (cells << sizeX) |
            (cells >> sizeX)) &
           full;
}

TilingSearch::Mask TilingSearch::Flood(Mask seed, Mask open) const {
    Mask region = seed & open;
    while (true) {
        const Mask grown = region | (Expand(region) & open);
        if (grown == region) {
            return region;
        }
        region = grown;
    }
}

// Subset sums as a bit set: each length is either left out or added to every sum so far. Unused
// lengths 3 and 4 turn bit 0 into bits 0, 3 and then into bits 0, 3, 4, 7.
TilingSearch::Sums TilingSearch::SumsOfUnused() const {
    Sums sums = 1;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (!used[i]) {
            sums |= sums << lengths[i];
        }
    }
    return sums;
}

// `live` holds the cells from which the word being grown may still go on, `needed` how many
// cells it still takes. The region reachable from `live` must hold those cells, and what it has
// beyond them, like every other pocket, must be a sum of remaining word lengths.
bool TilingSearch::PocketsFit(Mask live, Sums sums, int needed) const {
    const Mask open = full & ~filled;
    const Mask liveRegion = live != 0 ? Flood(live, open) : 0;
    const int liveSize = std::popcount(liveRegion);
    // With 2 cells needed and 6 reachable, 4 must be a sum of the other lengths. Passing is
    // necessary but not sufficient, since two pockets may count on the same word.
    if (liveSize < needed || ((sums >> (liveSize - needed)) & 1) == 0) {
        return false;
    }
    Mask rest = open & ~liveRegion;
    while (rest != 0) {
        const Mask pocket = Flood(rest & (~rest + 1), rest);
        if (((sums >> std::popcount(pocket)) & 1) == 0) {
            return false;
        }
        rest &= ~pocket;
    }
    return true;
}

bool TilingSearch::PlaceNext() {
    if (filled == full) {
        return true;
    }
    const int start = std::countr_zero(full & ~filled);
    std::vector<int> choices;  // one unused word per distinct length
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (used[i]) {
            continue;
        }
        bool seenLength = false;
        for (int chosen : choices) {
            seenLength = seenLength || lengths[chosen] == lengths[i];
        }
        if (!seenLength) {
            choices.push_back(static_cast<int>(i));
        }
    }
    Shuffle(choices, random);
    for (int wordIndex : choices) {
        if (!CountNode()) {
            return false;
        }
        // Marked before SumsOfUnused, so that the word's own length is not counted among those
        // that may fill the pockets.
        used[wordIndex] = true;
        filled |= Bit(start);
        Growth growth;
        growth.wordIndex = wordIndex;
        growth.startCell = start;
        growth.otherSums = SumsOfUnused();
        const int cellsLeft = lengths[wordIndex] - 1;
        bool done = false;
        if (cellsLeft == 0) {
            done = FinishWord(growth);
        } else if (PocketsFit(Expand(Bit(start)) & full & ~filled, growth.otherSums, cellsLeft)) {
            done = Grow(growth, cellsLeft, -1, 0);
        }
        filled &= ~Bit(start);
        used[wordIndex] = false;
        if (done) {
            return true;
        }
        if (outOfBudget) {
            return false;
        }
    }
    return false;
}

bool TilingSearch::Grow(Growth& growth, int cellsLeft, int lastDirection, int runLength) {
    if (cellsLeft == 0) {
        return FinishWord(growth);
    }
    const int start = growth.startCell;
    const std::vector<int>& arm = growth.bent ? growth.secondArm : growth.firstArm;
    const int head = arm.empty() ? start : arm.back();
    const int headX = head % sizeX;
    const int headY = head / sizeX;

    std::vector<Move> moves;
    // `inside` is tested first because the cell may lie off the board or, at a row end, in a
    // neighbouring row.
    auto offer = [&](bool inside, int cell, int direction) {
        if (inside && (filled & Bit(cell)) == 0) {
            moves.push_back({cell, direction, false});
        }
    };
    offer(headY + 1 < sizeY, head + sizeX, Up);
    offer(headX + 1 < sizeX, head + 1, Right);
    offer(headY > 0, head - sizeX, Down);
    offer(headX > 0, head - 1, Left);
    // A path that left the start cell upwards may bend there and go on to the right.
    auto canBend = [&] {
        return !growth.bent && !growth.firstArm.empty() &&
               growth.firstArm.front() == start + sizeX && start % sizeX + 1 < sizeX &&
               (filled & Bit(start + 1)) == 0;
    };
    if (canBend()) {
        moves.push_back({start + 1, Right, true});
    }
    Shuffle(moves, random);
    // A run counts moves, so 2 means three cells in line. Moves that go straight on are put last,
    // not dropped, so no path is lost, and the random order within both parts stays.
    if (wantVariety && runLength >= 2) {
        std::stable_partition(moves.begin(), moves.end(), [&](const Move& move) {
            return move.bend || move.direction != lastDirection;
        });
    }

    for (const Move& move : moves) {
        if (!CountNode()) {
            return false;
        }
        filled |= Bit(move.cell);
        if (move.bend) {
            growth.bent = true;
        }
        std::vector<int>& growing = growth.bent ? growth.secondArm : growth.firstArm;
        growing.push_back(move.cell);

        bool done = false;
        const int left = cellsLeft - 1;
        if (left == 0) {
            done = FinishWord(growth);
        } else {
            // While the bend is still open the word can also go on from the start cell's right
            // neighbour; leaving that cell out would cut branches where the upper arm has reached
            // a dead end.
            Mask live = Expand(Bit(move.cell));
            if (canBend()) {
                live |= Bit(start + 1);
            }
            if (PocketsFit(live & full & ~filled, growth.otherSums, left)) {
                const bool straight = !move.bend && move.direction == lastDirection;
                done = Grow(growth, left, move.direction, straight ? runLength + 1 : 1);
            }
        }
        if (done) {
            return true;
        }
        growing.pop_back();
        if (move.bend) {
            growth.bent = false;
        }
        filled &= ~Bit(move.cell);
        if (outOfBudget) {
            return false;
        }
    }
    return false;
}

// Joins the arms into one path, end to end: with width 4, start 0, first arm 4, 8 and second arm
// 1, 2 it becomes 8, 4, 0, 1, 2. It then goes on to the next word, so false can also mean that the
// rest of the board failed, and the caller tries another last cell.
bool TilingSearch::FinishWord(Growth& growth) {
    std::vector<int> path(growth.firstArm.rbegin(), growth.firstArm.rend());
    if (!growth.bent) {
        std::reverse(path.begin(), path.end());
        path.insert(path.begin(), growth.startCell);
    } else {
        path.push_back(growth.startCell);
        path.insert(path.end(), growth.secondArm.begin(), growth.secondArm.end());
    }
    bool sameRow = true;
    bool sameColumn = true;
    for (int cell : path) {
        sameRow = sameRow && cell / sizeX == path.front() / sizeX;
        sameColumn = sameColumn && cell % sizeX == path.front() % sizeX;
    }
    // Paths of one or two cells do not count towards the limit, as they cannot bend.
    const bool straight = path.size() >= 3 && (sameRow || sameColumn);
    if (wantVariety && straight && straightCount >= straightAllowed) {
        return false;
    }
    if (!PocketsFit(0, SumsOfUnused(), 0)) {
        return false;
    }
    paths[growth.wordIndex] = std::move(path);
    straightCount += straight ? 1 : 0;
    if (PlaceNext()) {
        return true;
    }
    paths[growth.wordIndex].clear();
    straightCount -= straight ? 1 : 0;
    return false;
}

}  // namespace lp
