#pragma once

#include <array>
#include <functional>

#include "data/AccessSettings.h"
#include "platform/Node.h"
#include "screens/PanelManager.h"
#include "screens/PanelSupport.h"

namespace lp {

class ImageView;
class Label;

// The accessibility panel opened from the settings panel: three switches, colour-safe colours,
// high contrast and reduced motion. A flip is stored at once and the screen that is up takes the
// new look at once (SceneServices::ReapplyLook: the background and buttons, the top bar, and on
// the level screen the trace colour and the found words). Made from the "Settings/AccessPanel"
// template; reached through `instance`.
class AccessPanel : public PanelManager {
public:
    static AccessPanel* instance;
    static constexpr const char* TemplateName = "Settings/AccessPanel";

    // closeEvent runs when the panel closes (the settings panel redraws itself there).
    static AccessPanel& Open(Node& panelParent, std::function<void()> closeEvent = {});

    ImageView* TitleBack = nullptr;
    Label* AccessTitle = nullptr;
    // Per choice (in AccessSettings::AllChoices order): the label and the switch display,
    // [0] shown when off, [1] when on.
    std::array<Label*, 3> ChoiceTexts{};
    std::array<std::array<NodeRef, 2>, 3> ChoiceStates;
    std::function<void()> CloseEvent;

    ~AccessPanel() override;

    void InitAccessPanel();
    void OnChoiceButtonClick(AccessSettings::Choice choice);
    void OnCloseButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    void ShowStates();

    bool bound = false;
};

}  // namespace lp
