/*
 * Fills a chooser with the available languages and turns a press into a language switch. Open
 * reuses or adds the component on the template's node and refills it at every call, so the texts,
 * the visible buttons and the mark follow the language service at that moment. Filling uses the
 * elements Awake binds, so Awake has to come first.
 */
#include "screens/LanguagePanel.h"

#include <string>

#include "data/LanguageManager.h"
#include "platform/Bind.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

namespace {

constexpr Color IdleButton{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color IdleInk{0.227f, 0.2f, 0.345f, 1.0f};
constexpr Color ChosenInk{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

LanguagePanel* LanguagePanel::instance = nullptr;

LanguagePanel& LanguagePanel::Open(Node& panelParent) {
    Node& node = PanelNode(panelParent, TemplateName, "LanguagePanel");
    LanguagePanel* panel = node.GetComponent<LanguagePanel>();
    if (panel == nullptr) {
        panel = &node.AddComponent<LanguagePanel>();
    }
    panel->InitLanguagePanel();
    return *panel;
}

// Here and in OnDestroy the pointer is cleared only while it still names this panel, so a newer
// panel that has taken it over stays reachable.
LanguagePanel::~LanguagePanel() {
    if (instance == this) {
        instance = nullptr;
    }
}

void LanguagePanel::Awake() {
    instance = this;
    BindElements();
}

void LanguagePanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void LanguagePanel::BindElements() {
    // A second pass would append the buttons and names to the vectors again and add another set of
    // click listeners.
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    TitleBack = &Bind<ImageView>(root, "TitleBack");
    LanguageTitle = &Bind<Label>(root, "LanguageTitle");
    for (int i = 0; i < ButtonCount; ++i) {
        const std::string name = "Language" + std::to_string(i);
        LanguageButtons.push_back(&Bind<ImageView>(root, name));
        LanguageNames.push_back(&Bind<Label>(root, name + "/LanguageName"));
        // The button's index is handed on as the language's ID, so list order and IDs must agree.
        BindClick(root, name, [this, i] { OnLanguageChoose(i); });
    }
    BindClick(root, "LanguageCloseButton", [this] { OnCloseButtonClick(); });
    bound = true;
}

void LanguagePanel::InitLanguagePanel() {
    TintWithThemeColor(TitleBack);
    LanguageTitle->SetText(
        CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Language));
    const LanguageManager* languages = SceneServices::Of(GetNode()).Languages;
    // With no current language, -1 matches no button index and nothing is marked.
    const int current =
        languages != nullptr && languages->CountryData != nullptr ? languages->CountryData->ID : -1;
    const auto count =
        languages != nullptr ? static_cast<int>(languages->Languages.Countries.size()) : 0;
    for (int i = 0; i < ButtonCount; ++i) {
        Node& button = LanguageButtons[i]->GetNode();
        // With 5 languages, buttons 0 to 4 show and 5 to 11 are hidden. Skipping the hidden ones
        // also keeps the index inside Countries; a 13th language would get no button.
        button.SetActive(i < count);
        if (i >= count) {
            continue;
        }
        LanguageNames[i]->SetText(languages->Languages.Countries[i].LocalName);
        if (i == current) {
            TintWithThemeColor(LanguageButtons[i]);
            LanguageNames[i]->SetColor(ChosenInk);
        } else {
            // Sets the plain colours explicitly, because a reused panel may still carry the mark
            // from an earlier fill.
            LanguageButtons[i]->color = IdleButton;
            LanguageNames[i]->SetColor(IdleInk);
        }
    }
    ShowPanelEvent();
}

void LanguagePanel::OnLanguageChoose(int id) {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    LanguageManager* languages = SceneServices::Of(GetNode()).Languages;
    // A switch reloads the start screen, which takes this panel with it; otherwise (the current
    // language, or one whose content cannot be loaded) the chooser just closes.
    if (languages == nullptr || !languages->SwitchCountry(id)) {
        HidePanel();
    }
}

void LanguagePanel::OnCloseButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    HidePanel();
}

}  // namespace lp
