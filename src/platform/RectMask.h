#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace lp {

// Clips what its node and the node's children draw to the node's rect. When the node also has
// an image with a horizontal fill, only the filled part (from the left) is drawn: tweening the
// fill amount uncovers the children from left to right.
class RectMask : public CloneableComponent<RectMask> {
public:
    static constexpr const char* TypeName = "RectMask";

    // The drawn part in canvas units (bounds of its corners).
    Rect ClipRectOnCanvas() const;

    void PreChildren(Canvas& canvas, DrawContext& ctx) override;
    void PostChildren(Canvas& canvas) override;

private:
    bool pushed = false;
};

}  // namespace lp
