#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Label.h"
#include "platform/RichText.h"

namespace lp {

// Places the node's active children in a grid of equal cells, filled row by row from the top
// left (columns > 0), or column by column (rows > 0 and columns 0, e.g. rows = 1 for a strip),
// or as many columns as fit the node's width (both 0). Each child gets the cell's size and its
// centre. The block of cells is aligned inside the node's rect; fitContent resizes the node to
// the block instead.
class GridLayout : public CloneableComponent<GridLayout> {
public:
    static constexpr const char* TypeName = "GridLayout";

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    int columns = 0;
    int rows = 0;
    TextAlign alignX = TextAlign::Left;
    VerticalAlign alignY = VerticalAlign::Top;
    bool fitContent = false;

    // Columns and rows the grid has for that many children.
    void GridShape(int count, int& outColumns, int& outRows) const;
    Vec2 BlockSize(int count) const;
    // Centre of cell `index` of `count` in the node's frame.
    Vec2 CellCentre(int index, int count) const;
    // Lays the children out now (it also happens every frame and before drawing).
    void Arrange();

    void Update(float dt) override;
    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
};

}  // namespace lp
