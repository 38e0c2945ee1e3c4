#include "screens/CoinFlyObject.h"
#include "screens/SceneServices.h"

#include <algorithm>
#include <memory>

#include "platform/Engine.h"
#include "platform/Layout.h"
#include "platform/Tween.h"
#include "screens/AudioManager.h"

namespace lp {

namespace {

// Registered with the layout loader before any layout is read (layouts are loaded after the
// program's static set-up).
const bool registered = [] {
    RegisterRewardComponentTypes();
    return true;
}();

}  // namespace

void RegisterRewardComponentTypes() {
    RegisterComponentType(CoinFlyObject::TypeName, [](Node& node, FieldReader&) {
        if (node.GetComponent<CoinFlyObject>() == nullptr) {
            node.AddComponent<CoinFlyObject>();
        }
    });
}

const std::array<CoinFlyPath, CoinFlyObject::CoinCount>& CoinFlyObject::Paths() {
    static const std::array<CoinFlyPath, CoinCount> paths = {{
        {{0.4f, 0.4f}, 0.40f},
        {{0.3f, 0.3f}, 0.45f},
        {{-0.25f, 0.3f}, 0.50f},
        {{0.15f, 0.15f}, 0.55f},
        {{-0.15f, 0.25f}, 0.60f},
        {{0.45f, 0.45f}, 0.60f},
        {{0.2f, 0.2f}, 0.65f},
        {{-0.15f, 0.25f}, 0.70f},
        {{0.25f, 0.25f}, 0.75f},
        {{-0.05f, 0.4f}, 0.80f},
    }};
    return paths;
}

float CoinFlyObject::FlightSeconds(float time) {
    float longest = 0.0f;
    for (const CoinFlyPath& path : Paths()) {
        longest = std::max(longest, path.ExtraSeconds);
    }
    return time + longest;
}

void CoinFlyObject::OnCloned(const CloneMap& map) {
    // The copy finds its own coins (its children) when it flies.
    (void)map;
    Golds.clear();
}

void CoinFlyObject::InitFlyGoldShow(Vec2 startPos, Vec2 endPos, float time,
                                    std::function<void()> endEvent) {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::GetCoin);
    Node& root = GetNode();
    if (Golds.empty()) {
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            Golds.emplace_back(root.Child(i));
        }
    }
    for (NodeRef& gold : Golds) {
        if (Node* coin = gold.Get()) {
            coin->localPosition = Vec2{0.0f, 0.0f};
            coin->SetActive(true);
        }
    }
    root.SetWorldPosition(startPos);

    TweenManager& tweens = GetEngine().Tweens();
    const Vec2 d = endPos - startPos;
    const NodeRef self(root);
    auto finish = std::make_shared<std::function<void()>>(std::move(endEvent));
    const auto arrived = [self, finish] {
        if (*finish) {
            (*finish)();
        }
        Node* node = self.Get();
        if (node == nullptr) {
            return;
        }
        node->GetEngine().Tweens().ScaleTo(*node, 1.0f, EndHoldSeconds).OnComplete([self] {
            if (Node* done = self.Get()) {
                done->Destroy();
            }
        });
    };

    const auto& paths = Paths();
    const size_t last = CoinCount - 1;
    bool started = false;
    for (size_t k = 0; k < paths.size() && k < Golds.size(); ++k) {
        Node* coin = Golds[k].Get();
        if (coin == nullptr) {
            continue;
        }
        const CoinFlyPath& path = paths[k];
        const float duration = time + path.ExtraSeconds;
        const Vec2 waypoint = startPos + Vec2{path.Waypoint.x * d.x, path.Waypoint.y * d.y};
        tweens.ScaleTo(*coin, CoinEndScale, duration);
        Tween& move = tweens.PathTo(*coin, {waypoint, endPos}, duration, PathType::Linear);
        move.SetEase(Ease::InCubic);
        if (k == last) {
            move.OnComplete(arrived);
            started = true;
        }
    }
    if (!started) {
        // A template with fewer coins than paths still reports back, after the full time.
        tweens.Hold(root, FlightSeconds(time)).OnComplete(arrived);
    }
}

}  // namespace lp
