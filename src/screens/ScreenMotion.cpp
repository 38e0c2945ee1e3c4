#include "screens/ScreenMotion.h"

#include <utility>

#include "platform/Engine.h"

namespace lp {

namespace {

void PlayFrom(NodeRef node, std::vector<ScaleStep> steps, size_t index,
              std::function<void()> done) {
    if (!node) {
        return;
    }
    if (index >= steps.size()) {
        if (done) {
            done();
        }
        return;
    }
    const ScaleStep step = steps[index];
    node->GetEngine()
        .Tweens()
        .ScaleTo(*node, step.To, step.Seconds)
        .SetEase(step.Easing)
        .OnComplete([node, steps = std::move(steps), index, done = std::move(done)]() mutable {
            PlayFrom(node, std::move(steps), index + 1, std::move(done));
        });
}

}  // namespace

void PlayScaleSteps(Node& node, std::vector<ScaleStep> steps, std::function<void()> done) {
    PlayFrom(NodeRef(node), std::move(steps), 0, std::move(done));
}

void PlayLocalMove(Node& node, Vec2 to, float seconds, std::function<void()> done) {
    Tween& tween = node.GetEngine().Tweens().LocalMoveTo(node, to, seconds);
    if (done) {
        tween.OnComplete(std::move(done));
    }
}

}  // namespace lp
