/*
 * Decides whether a layout has an empty line by walking its free cells in four directions from a
 * range of start cells, stopping at the first walk that qualifies. The letters are first turned
 * into tables that the walks only read. A walk keeps one position, shifts it along the current
 * lane and carries it into the next lane, where it must land on a free cell. Cell lookups take the
 * lane and the direction from members, so Walk must set these before it tests a cell.
 */
#include "grid/NullLineCheck.h"

#include <algorithm>

namespace lp {

bool NullLineCheck::GridIfHaveNullLine(std::span<const GridCell> letters, int32_t maxX,
                                       int32_t maxY) {
    // The tables reach only as far as the outermost letter, not over the whole area. With no
    // letters both stay 0, no walk starts and the result is false.
    sx = 0;
    sy = 0;
    for (const GridCell cell : letters) {
        sx = std::max(sx, cell.x);
        sy = std::max(sy, cell.y);
    }
    const int32_t width = sx + 1;
    const std::size_t cellCount = static_cast<std::size_t>(width) * (sy + 1);
    freeCells.assign(cellCount, 0);
    for (int32_t y = 0; y <= sy; ++y) {
        for (int32_t x = 0; x <= sx; ++x) {
            freeCells[static_cast<std::size_t>(y) * width + x] = x < maxX && y < maxY ? 1 : 0;
        }
    }
    for (const GridCell cell : letters) {
        if (cell.x >= 0 && cell.y >= 0) {
            freeCells[static_cast<std::size_t>(cell.y) * width + cell.x] = 0;
        }
    }
    // A row without a blocked cell keeps width, which is larger than any column in the table, so
    // no cell of it has a blocked one to its left.
    firstBlocked.assign(static_cast<std::size_t>(sy) + 1, width);
    for (int32_t y = 0; y <= sy; ++y) {
        for (int32_t x = 0; x <= sx; ++x) {
            if (!freeCells[static_cast<std::size_t>(y) * width + x]) {
                firstBlocked[y] = x;
                break;
            }
        }
    }
    // A larger buffer from an earlier layout is kept; its old marks do not matter because each
    // walk takes a new stamp.
    if (examinedMark.size() < cellCount) {
        examinedMark.assign(cellCount, 0);
        stamp = 0;
    }

    // Sweep 1 upward through the rows, 2 rightward through the columns, 3 downward through the
    // rows (the only one with the start flag), 4 leftward through the columns.
    for (int32_t start = 0; start < sx; ++start) {
        if (Walk(start, true, 0, sy, sx, false)) {
            return true;
        }
    }
    for (int32_t start = 0; start < sy; ++start) {
        if (Walk(start, false, 0, sx, sy, false)) {
            return true;
        }
    }
    for (int32_t start = 0; start < sx; ++start) {
        if (Walk(start, true, sy, 0, sx, true)) {
            return true;
        }
    }
    for (int32_t start = 0; start < sy; ++start) {
        if (Walk(start, false, sx, 0, sy, false)) {
            return true;
        }
    }
    return false;
}

int32_t NullLineCheck::Index(int32_t position) const {
    const int32_t x = walkRows ? position : currentLane;
    const int32_t y = walkRows ? currentLane : position;
    return y * (sx + 1) + x;
}

bool NullLineCheck::IsFree(int32_t position) const {
    return freeCells[Index(position)] != 0;
}

bool NullLineCheck::IsExamined(int32_t position) const {
    return examinedMark[Index(position)] == stamp;
}

void NullLineCheck::Mark(int32_t position) {
    examinedMark[Index(position)] = stamp;
}

void NullLineCheck::Record(int32_t position) {
    Mark(position);
    movePosList.push_back(walkRows ? GridCell{position, currentLane}
                                   : GridCell{currentLane, position});
}

bool NullLineCheck::Walk(int32_t start, bool rows, int32_t firstLane, int32_t lastLane, int32_t far,
                         bool startFlag) {
    movePosList.clear();
    // A new stamp makes all marks stale without clearing them. On wraparound they are zeroed, or
    // an old mark could equal a reused stamp.
    if (++stamp == 0) {
        std::fill(examinedMark.begin(), examinedMark.end(), 0);
        stamp = 1;
    }
    walkRows = rows;
    const int32_t laneStep = lastLane >= firstLane ? 1 : -1;
    int32_t position = start;
    for (currentLane = firstLane;; currentLane += laneStep) {
        const bool firstLaneOfWalk = currentLane == firstLane;
        if (!IsFree(position)) {
            return false;
        }
        if (firstLaneOfWalk) {
            if (IsExamined(position)) {
                return false;
            }
            Record(position);
        }
        if (!Step(position, currentLane, far, startFlag)) {
            // In the first lane a retry finds its cell examined and ends the walk. Elsewhere the
            // retry would fail the same way for ever; that only happens to a downward walk stuck
            // in row 0 after crossing the layout, and it counts as an empty line.
            return !firstLaneOfWalk;
        }
        if ((currentLane == lastLane || position == far) && GetTheLineIsOK()) {
            return true;
        }
        if (currentLane == lastLane) {
            return false;
        }
    }
}

// Tries ahead, then stay, then back, and moves `position` within the lane; false means that none
// was possible. Walk has already marked its start cell, so a walk cannot stay in its first lane.
// The bound is tested before each look ahead or behind, which keeps the reads inside the lane.
bool NullLineCheck::Step(int32_t& position, int32_t lane, int32_t far, bool startFlag) {
    const int32_t at = position;
    // Ahead: move to the cell just before the next obstacle.
    if (at < far && !IsExamined(at + 1)) {
        const bool aheadFree = IsFree(at + 1);
        if (aheadFree && (at >= far - 1 || !IsFree(at + 2))) {
            Record(at + 1);
            position = at + 1;
            return true;
        }
        if (aheadFree && at + 2 == far) {
            Record(at + 1);
            Record(far);
            position = far;
            return true;
        }
        if (aheadFree) {
            // With at 0, far 6, cells 1 to 3 free and 4 blocked, this moves to 3. The cell is not
            // recorded, so GetTheLineIsOK does not see it. If all cells up to far are free, there
            // is no move ahead.
            for (int32_t c = at + 1; c + 1 < far; ++c) {
                if (!IsFree(c + 1)) {
                    break;
                }
                if (!IsFree(c + 2)) {
                    position = c + 1;
                    return true;
                }
            }
        }
        Mark(at + 1);
    }
    // Stay. With the start flag a walk may stay in lane 0 only at position 0.
    if (!IsExamined(at)) {
        if (IsFree(at) && (lane != 0 || at == 0 || !startFlag)) {
            Record(at);
            return true;
        }
        Mark(at);
    }
    // Back: move toward 0, to the cell just after the next obstacle behind.
    if (at <= 0 || IsExamined(at - 1)) {
        return false;
    }
    if (IsFree(at - 1)) {
        if (at <= 1 || !IsFree(at - 2)) {
            Record(at - 1);
            position = at - 1;
            return true;
        }
        if (at == 2) {
            Record(1);
            Record(0);
            position = 0;
            return true;
        }
        // Mirrors the scan ahead: from 5, with 2 to 4 free and 1 blocked, it moves to 2, again
        // unrecorded.
        for (int32_t n = at - 1; n >= 2; --n) {
            if (!IsFree(n - 1)) {
                break;
            }
            if (!IsFree(n - 2)) {
                position = n - 1;
                return true;
            }
        }
    }
    Mark(at - 1);
    return false;
}

// One cell is enough: in a row whose first blocked column is 2, a recorded cell at column 5
// qualifies.
bool NullLineCheck::GetTheLineIsOK() const {
    for (const GridCell cell : movePosList) {
        if (firstBlocked[cell.y] < cell.x) {
            return true;
        }
    }
    return false;
}

}  // namespace lp
