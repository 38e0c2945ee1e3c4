#include "screens/AccessPanel.h"

#include <string>

#include "platform/Bind.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

namespace {

constexpr const char* ChoiceNames[3] = {"ColorSafe", "HighContrast", "ReducedMotion"};
constexpr std::string AllTextData::*ChoiceTextMembers[3] = {&AllTextData::Access_ColorSafe,
                                                            &AllTextData::Access_HighContrast,
                                                            &AllTextData::Access_ReducedMotion};

int Index(AccessSettings::Choice choice) {
    return static_cast<int>(choice);
}

}  // namespace

AccessPanel* AccessPanel::instance = nullptr;

AccessPanel& AccessPanel::Open(Node& panelParent, std::function<void()> closeEvent) {
    Node& node = PanelNode(panelParent, TemplateName, "AccessPanel");
    AccessPanel* panel = node.GetComponent<AccessPanel>();
    if (panel == nullptr) {
        panel = &node.AddComponent<AccessPanel>();
    }
    panel->CloseEvent = std::move(closeEvent);
    panel->InitAccessPanel();
    return *panel;
}

AccessPanel::~AccessPanel() {
    if (instance == this) {
        instance = nullptr;
    }
}

void AccessPanel::Awake() {
    instance = this;
    BindElements();
}

void AccessPanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void AccessPanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    TitleBack = &Bind<ImageView>(root, "TitleBack");
    AccessTitle = &Bind<Label>(root, "AccessTitle");
    for (const AccessSettings::Choice choice : AccessSettings::AllChoices) {
        const int i = Index(choice);
        const std::string name = ChoiceNames[i];
        ChoiceTexts[i] = &Bind<Label>(root, name + "Text");
        ChoiceStates[i][0] = &Bind(root, name + "State/" + name + "Off");
        ChoiceStates[i][1] = &Bind(root, name + "State/" + name + "On");
        BindClick(root, name + "Button", [this, choice] { OnChoiceButtonClick(choice); });
    }
    BindClick(root, "AccessCloseButton", [this] { OnCloseButtonClick(); });
    bound = true;
}

void AccessPanel::ShowStates() {
    for (const AccessSettings::Choice choice : AccessSettings::AllChoices) {
        const int i = Index(choice);
        const bool on =
            AccessSettings::instance != nullptr && AccessSettings::instance->Get(choice);
        ShowSwitchState(ChoiceStates[i][0].Get(), ChoiceStates[i][1].Get(), on);
    }
}

void AccessPanel::InitAccessPanel() {
    TintWithThemeColor(TitleBack);
    AccessTitle->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Access));
    for (int i = 0; i < 3; ++i) {
        ChoiceTexts[i]->SetText(CurrentText(SceneServices::Of(GetNode()), ChoiceTextMembers[i]));
    }
    ShowStates();
    ShowPanelEvent();
}

void AccessPanel::OnChoiceButtonClick(AccessSettings::Choice choice) {
    AccessSettings* settings = AccessSettings::instance;
    if (settings == nullptr) {
        return;
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    settings->Set(choice, !settings->Get(choice));
    ShowStates();
    TintWithThemeColor(TitleBack);
    if (SceneServices::Of(GetNode()).ReapplyLook) {
        SceneServices::Of(GetNode()).ReapplyLook();
    }
}

void AccessPanel::OnCloseButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    HidePanel();
    if (CloseEvent) {
        CloseEvent();
    }
}

}  // namespace lp
