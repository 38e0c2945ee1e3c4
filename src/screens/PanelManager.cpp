/*
 * Runs the opening and closing of a popup. ShowPanelEvent starts two independent animations, a
 * fade on the backdrop and a timed sequence on the content box, and the sequence's end reaches
 * Settled, which clears the opening flag and calls the caller's function. HidePanel cuts the
 * sequence short, so that function is then not called. Both parts must be bound before the first
 * opening.
 */
#include "screens/PanelManager.h"

#include <utility>

#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "screens/AccessLook.h"

namespace lp {

namespace {

// The content box's pop-in after its hidden wait: overshoot, undershoot, rest.
struct PopStep {
    float To;
    float Seconds;
};
// With the hidden wait of 0.12 these times add up to 0.63, the separately written SettleSeconds,
// so the two must change together.
constexpr PopStep PopSteps[] = {{1.01f, 0.24f}, {0.98f, 0.15f}, {1.0f, 0.12f}};

}  // namespace

void PanelManager::Awake() {
    if (PanelImage == nullptr) {
        BindPanel();
    }
}

void PanelManager::BindPanel() {
    Node& root = GetNode();
    // Looks for the named element first, so the panel's own AlphaGroup is used only when no such
    // element exists at any depth.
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
    ApplyContrastColors(panel);
    TweenManager& tweens = GetEngine().Tweens();
    opening = true;

    PanelImage->SetAlpha(BackdropStartAlpha);
    tweens.KillTweens(PanelImage->GetNode());
    panel.SetActive(true);
    FadeTo(tweens, *PanelImage, 1.0f, BackdropFadeSeconds);

    Node& box = *BackImage;
    tweens.KillTweens(box);
    box.SetActive(false);
    // A newer opening, or hiding, stops this one: only the latest ShowEvent runs.
    popping.Kill();
    TweenSequence pop;
    // This step is both the timer for the hidden wait and the reset to scale 0, from which the
    // first pop step grows.
    pop.Append(box, step::ScaleTo(0.0f, HiddenSeconds)).AppendCallback([this] {
        BackImage->SetActive(true);
    });
    for (const PopStep& step : PopSteps) {
        pop.Append(box, step::ScaleTo(step.To, step.Seconds, Ease::InOutCubic));
    }
    pop.AppendCallback([this, ShowEvent = std::move(ShowEvent)] { Settled(ShowEvent); });
    popping = std::move(pop).Play(tweens, box);
}

void PanelManager::Settled(std::function<void()> ShowEvent) {
    // Cleared before the callback, so IsOpening is already false inside it.
    opening = false;
    if (ShowEvent) {
        ShowEvent();
    }
}

void PanelManager::HidePanel() {
    popping.Kill();
    opening = false;
    GetNode().SetActive(false);
}

}  // namespace lp
