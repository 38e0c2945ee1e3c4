#include "screens/PanelManager.h"

#include <cstddef>
#include <iterator>

#include <utility>

#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/UiTweens.h"

namespace lp {

namespace {

// The content box's pop-in after its hidden wait: overshoot, undershoot, rest.
struct PopStep {
    float To;
    float Seconds;
};
constexpr PopStep PopSteps[] = {{1.01f, 0.24f}, {0.98f, 0.15f}, {1.0f, 0.12f}};

}  // namespace

void PanelManager::Awake() {
    if (PanelImage == nullptr) {
        BindPanel();
    }
}

void PanelManager::BindPanel() {
    Node& root = GetNode();
    if (root.Find("PanelImage") != nullptr || root.FindDeep("PanelImage") != nullptr) {
        PanelImage = &Bind<AlphaGroup>(root, "PanelImage");
    } else if (auto* own = root.GetComponent<AlphaGroup>()) {
        PanelImage = own;
    } else {
        PanelImage = &Bind<AlphaGroup>(root, "PanelImage");  // throws, naming the element
    }
    BackImage = &Bind(root, "BackImage");
}

void PanelManager::ShowPanelEvent(std::function<void()> ShowEvent) {
    Node& panel = GetNode();
    TweenManager& tweens = GetEngine().Tweens();
    const int serial = ++openingSerial;
    opening = true;

    PanelImage->SetAlpha(BackdropStartAlpha);
    tweens.KillTweens(PanelImage->GetNode());
    panel.SetActive(true);
    FadeTo(tweens, *PanelImage, 1.0f, BackdropFadeSeconds);

    Node& box = *BackImage;
    tweens.KillTweens(box);
    box.SetActive(false);
    // Each step checks the serial: a newer opening owns the box from then on.
    tweens.ScaleTo(box, 0.0f, HiddenSeconds).OnComplete([this, serial, ShowEvent] {
        if (serial != openingSerial || !BackImage) {
            return;
        }
        BackImage->SetActive(true);
        PlayPopStep(0, serial, ShowEvent);
    });
}

void PanelManager::PlayPopStep(std::size_t step, int serial, std::function<void()> ShowEvent) {
    if (serial != openingSerial) {
        return;
    }
    if (step == std::size(PopSteps)) {
        Settled(ShowEvent);
        return;
    }
    if (!BackImage) {
        return;
    }
    GetEngine()
        .Tweens()
        .ScaleTo(*BackImage, PopSteps[step].To, PopSteps[step].Seconds)
        .SetEase(Ease::InOutCubic)
        .OnComplete([this, step, serial, ShowEvent] { PlayPopStep(step + 1, serial, ShowEvent); });
}

void PanelManager::Settled(std::function<void()> ShowEvent) {
    opening = false;
    if (ShowEvent) {
        ShowEvent();
    }
}

void PanelManager::HidePanel() {
    ++openingSerial;
    opening = false;
    GetNode().SetActive(false);
}

}  // namespace lp
