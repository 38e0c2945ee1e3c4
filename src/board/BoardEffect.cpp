/*
 * Restarts a grow-and-fade flash each time its node is enabled; without an engine it does nothing.
 */
#include "board/BoardEffect.h"

#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Node.h"
#include "platform/UiTweens.h"

namespace lp {

void BoardEffect::OnEnable() {
    Engine* engine = GetNode().FindEngine();
    if (engine == nullptr) {
        return;
    }
    Node& node = GetNode();
    TweenManager& tweens = engine->Tweens();
    // Clears tweens left from an earlier showing before new ones start.
    tweens.KillTweens(node);
    node.scale = {0.5f, 0.5f};
    tweens.ScaleTo(node, endScale, duration);
    if (auto* image = node.GetComponent<ImageView>()) {
        image->SetAlpha(startAlpha);
        // Holds a NodeRef because the node may be gone when the fade ends.
        FadeTo(tweens, *image, 0.0f, duration).OnComplete([ref = NodeRef(node)] {
            if (ref) {
                ref->SetActive(false);
            }
        });
    }
}

}  // namespace lp
