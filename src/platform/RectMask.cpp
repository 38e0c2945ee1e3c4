/*
 * Limits the drawing of a node's children to its rect by pushing a clip before them and popping it
 * after them.
 */
#include "platform/RectMask.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/CanvasBounds.h"
#include "platform/ImageView.h"
#include "platform/Node.h"

namespace lp {

Rect RectMask::ClipRectOnCanvas() const {
    const Node& node = GetNode();
    Rect local = node.LocalRect();
    if (const auto* image = node.GetComponent<ImageView>();
        image != nullptr && image->fillMethod == FillMethod::Horizontal) {
        // A width of 200 with fill 0.25 leaves 50.
        local.w *= std::clamp(image->fillAmount, 0.0f, 1.0f);
    }
    return CanvasBounds(node, local);
}

void RectMask::PreChildren(Canvas& canvas, DrawContext& /*ctx*/) {
    canvas.PushClip(ClipRectOnCanvas());
    pushed = true;
}

void RectMask::PostChildren(Canvas& canvas) {
    // Pops only a clip pushed here, keeping pairs balanced.
    if (pushed) {
        canvas.PopClip();
        pushed = false;
    }
}

}  // namespace lp
