/*
 * Lays out a node's active children as equal cells. Arrange counts them, optionally resizes the
 * node, and asks CellCentre for each position; CellCentre relies on GridShape for the column and
 * row counts and on BlockSize for aligning the whole block.
 */
#include "platform/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"

namespace lp {

namespace {

// Must skip the same children as the loop in Arrange, or indices and count would disagree.
int ActiveChildCount(const Node& node) {
    int count = 0;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const Node& child = node.Child(i);
        if (child.ActiveSelf() && !child.IsDestroyed()) {
            ++count;
        }
    }
    return count;
}

}  // namespace

void GridLayout::GridShape(int count, int& outColumns, int& outRows) const {
    count = std::max(count, 0);
    if (columns > 0) {
        outColumns = columns;
        // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        outRows = (count + columns - 1) / columns;
    } else if (rows > 0) {
        outRows = rows;
        outColumns = (count + rows - 1) / rows;
    } else {
        const float width = GetNode().size.x;
        const float step = cellSize.x + spacing.x;
        // n cells have only n - 1 gaps, so one gap is added to the width before dividing. Width
        // 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
        int fit = step > 0.0f ? static_cast<int>(std::floor((width + spacing.x) / step)) : 1;
        fit = std::max(fit, 1);
        outColumns = fit;
        outRows = (count + fit - 1) / fit;
    }
}

Vec2 GridLayout::BlockSize(int count) const {
    int cols = 0;
    int rowCount = 0;
    GridShape(count, cols, rowCount);
    // A grid shows at most `count` cells across or down.
    const int usedColumns = std::min(cols, std::max(count, 0));
    const int usedRows = std::min(rowCount, std::max(count, 0));
    auto span = [](int n, float cell, float gap) {
        return n <= 0 ? 0.0f : static_cast<float>(n) * cell + static_cast<float>(n - 1) * gap;
    };
    return {span(usedColumns, cellSize.x, spacing.x), span(usedRows, cellSize.y, spacing.y)};
}

Vec2 GridLayout::CellCentre(int index, int count) const {
    int cols = 0;
    int rowCount = 0;
    GridShape(count, cols, rowCount);
    int column = 0;
    int row = 0;
    // Filling goes by rows also when both counts are 0, since GridShape then fixes the columns
    // from the width. With 3 columns, index 4 is column 1, row 1.
    if (columns > 0 || rows <= 0) {
        column = cols > 0 ? index % cols : 0;
        row = cols > 0 ? index / cols : 0;
    } else {
        row = rowCount > 0 ? index % rowCount : 0;
        column = rowCount > 0 ? index / rowCount : 0;
    }
    const Vec2 block = BlockSize(count);
    const Vec2 box = GetNode().size;
    const Vec2 corner = AlignedTopLeft(box, block, alignX, alignY);
    const float left = corner.x;
    const float top = corner.y;
    return {left + static_cast<float>(column) * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
            top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y * 0.5f};
}

void GridLayout::Arrange() {
    Node& node = GetNode();
    const int count = ActiveChildCount(node);
    // The resize has to come before the loop, because CellCentre aligns the block within the
    // node's current size.
    if (fitContent) {
        node.size = BlockSize(count);
    }
    int index = 0;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = node.Child(i);
        if (!child.ActiveSelf() || child.IsDestroyed()) {
            continue;
        }
        child.localPosition = CellCentre(index, count);
        child.size = cellSize;
        ++index;
    }
}

void GridLayout::Update(float /*dt*/) {
    Arrange();
}

void GridLayout::PreChildren(Canvas& /*canvas*/, DrawContext& /*ctx*/) {
    Arrange();
}

}  // namespace lp
