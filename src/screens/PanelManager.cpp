#include "screens/PanelManager.h"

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
    TweenManager& tweens = Engine::Current().Tweens();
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
        Node& shown = *BackImage;
        shown.SetActive(true);
        TweenManager& steps = Engine::Current().Tweens();
        steps.ScaleTo(shown, PopSteps[0].To, PopSteps[0].Seconds)
            .SetEase(Ease::InOutCubic)
            .OnComplete([this, serial, ShowEvent] {
                if (serial != openingSerial || !BackImage) {
                    return;
                }
                Engine::Current()
                    .Tweens()
                    .ScaleTo(*BackImage, PopSteps[1].To, PopSteps[1].Seconds)
                    .SetEase(Ease::InOutCubic)
                    .OnComplete([this, serial, ShowEvent] {
                        if (serial != openingSerial || !BackImage) {
                            return;
                        }
                        Engine::Current()
                            .Tweens()
                            .ScaleTo(*BackImage, PopSteps[2].To, PopSteps[2].Seconds)
                            .SetEase(Ease::InOutCubic)
                            .OnComplete([this, serial, ShowEvent] {
                                if (serial == openingSerial) {
                                    Settled(ShowEvent);
                                }
                            });
                    });
            });
    });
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
