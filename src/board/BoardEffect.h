#pragma once

#include "platform/Component.h"

namespace lp {

// A short flash on its node: each time the node is shown it grows from half size and fades
// out, then hides itself.
class BoardEffect : public CloneableComponent<BoardEffect> {
public:
    float duration = 0.45f;
    float endScale = 1.5f;
    float startAlpha = 0.9f;
    void OnEnable() override;
};

}  // namespace lp
