/*
 * Runs the screens' scale and slide animations on the tweens of the engine the node belongs to, so
 * the node must be in a running scene.
 */
#include "screens/ScreenMotion.h"

#include <utility>

#include "platform/Engine.h"
#include "platform/TweenSequence.h"

namespace lp {

SequenceHandle PlayScaleSteps(Node& node, std::vector<ScaleStep> steps,
                              std::function<void()> done) {
    TweenSequence sequence;
    for (const ScaleStep& step : steps) {
        sequence.Append(node, step::ScaleTo(step.To, step.Seconds, step.Easing));
    }
    sequence.AppendCallback(std::move(done));
    // Passing the node as owner ties the whole sequence, including done, to it.
    return std::move(sequence).Play(node.GetEngine().Tweens(), node);
}

void PlayLocalMove(Node& node, Vec2 to, float seconds, std::function<void()> done) {
    Tween& tween = node.GetEngine().Tweens().LocalMoveTo(node, to, seconds);
    if (done) {
        tween.OnComplete(std::move(done));
    }
}

}  // namespace lp
