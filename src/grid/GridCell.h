#pragma once

#include <cstdint>

namespace lp {

// A cell of a layout under construction: x the column from the left, y the row from the bottom.
struct GridCell {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const GridCell&) const = default;
};

}  // namespace lp
