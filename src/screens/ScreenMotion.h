#pragma once

#include <functional>
#include <vector>

#include "platform/Easing.h"
#include "platform/Geometry.h"
#include "platform/TweenSequence.h"

namespace lp {

// The short pop and slide animations of the screens, on the current Engine's tweens. Each is
// owned by the node it moves and ends with it.
struct ScaleStep {
    float To;
    float Seconds;
    Ease Easing = DefaultEase;
};

// Scale tweens one after the other (a step to the current scale is a hold), then done (not
// when the node is gone).
SequenceHandle PlayScaleSteps(Node& node, std::vector<ScaleStep> steps,
                              std::function<void()> done = {});
// Moves the node's local position to `to` over seconds, then done.
void PlayLocalMove(Node& node, Vec2 to, float seconds, std::function<void()> done = {});

}  // namespace lp
