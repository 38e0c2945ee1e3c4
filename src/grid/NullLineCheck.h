#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "grid/GridCell.h"

namespace lp {

// The last acceptance test of a generated layout: walks lane by lane (rows upward, columns
// rightward, rows downward, columns leftward) through the free cells of the placement area, and
// finds an "empty line" when a walk gets across and a cell it settled on has a blocked cell to its
// left in the same row. Holds its working buffers so that repeated checks allocate nothing.
class NullLineCheck {
public:
    // True when the layout has an empty line (the builder then rejects it). A cell is free when
    // it lies inside the maxX by maxY area and no letter is on it.
    bool GridIfHaveNullLine(std::span<const GridCell> letters, int32_t maxX, int32_t maxY);

private:
    bool Walk(int32_t start, bool rows, int32_t firstLane, int32_t lastLane, int32_t far,
              bool startFlag);
    bool Step(int32_t& position, int32_t lane, int32_t far, bool startFlag);
    bool GetTheLineIsOK() const;

    int32_t Index(int32_t position) const;
    bool IsFree(int32_t position) const;
    bool IsExamined(int32_t position) const;
    void Mark(int32_t position);
    void Record(int32_t position);

    int32_t sx = 0;
    int32_t sy = 0;
    bool walkRows = true;  // lanes are rows (cells (v, lane)) or columns (cells (lane, v))
    int32_t currentLane = 0;
    uint32_t stamp = 0;
    std::vector<uint8_t> freeCells;      // (sx + 1) * (sy + 1), row-major
    std::vector<uint32_t> examinedMark;  // equal to stamp when examined in this walk
    std::vector<int32_t> firstBlocked;   // per row, the smallest blocked column (sx + 1 if none)
    std::vector<GridCell> movePosList;
};

}  // namespace lp
