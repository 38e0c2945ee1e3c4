#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/TweenSequence.h"

namespace lp {

class AlphaGroup;

// The base of every popup panel: a full-screen backdrop that fades in and a content box that
// pops in with a small overshoot. A derived panel binds its two parts (BindPanel) when created
// and ends its own opening operation with ShowPanelEvent.
//
// Opening, in seconds: the backdrop starts at alpha 0.2 and fades to 1 over 0.2; meanwhile the
// content box waits hidden for 0.12, then shows and scales 1.01 (0.24), 0.98 (0.15), 1 (0.12),
// all InOutCubic, and then ShowEvent runs. The box is visible at 0.12 s and settles at 0.63 s.
class PanelManager : public Component {
public:
    static constexpr float BackdropStartAlpha = 0.2f;
    static constexpr float BackdropFadeSeconds = 0.2f;
    static constexpr float HiddenSeconds = 0.12f;
    static constexpr float SettleSeconds = 0.63f;

    // The panel's full-screen backdrop (faded in) and its content box (scaled in).
    AlphaGroup* PanelImage = nullptr;
    NodeRef BackImage;

    // Binds "PanelImage" (an AlphaGroup on that element, or on the panel's own node when it has
    // no such element) and "BackImage" below the panel's node. Throws LayoutError naming the
    // layout and the element when one is missing.
    void BindPanel();

    // Activates the panel and plays the opening; ShowEvent (may be empty) runs when it ends.
    // Opening again while an opening runs starts it over; only the latest ShowEvent runs.
    void ShowPanelEvent(std::function<void()> ShowEvent = {});
    // Hides the panel (what closing does once its own steps are done).
    void HidePanel();
    // True from ShowPanelEvent until the content box has settled.
    bool IsOpening() const { return opening; }

    void Awake() override;

private:
    void Settled(std::function<void()> ShowEvent);

    bool opening = false;
    SequenceHandle popping;  // the box's wait and pop
};

}  // namespace lp
