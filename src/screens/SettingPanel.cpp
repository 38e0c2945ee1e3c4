/*
 * Fills and runs the settings panel. The elements and click handlers are bound once, while the
 * switches, colours and texts are read again each time the panel is initialised, so the panel
 * keeps no copy of the settings. The handlers look up the services through the panel's node at the
 * moment of the click, change the state in the manager that owns it, and then show or log the
 * result. Rows that lead elsewhere open another panel beside this one or hand a link to the
 * device.
 */
#include "screens/SettingPanel.h"

#include <utility>

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "platform/Bind.h"
#include "platform/Device.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "screens/AccessPanel.h"
#include "screens/AudioManager.h"
#include "screens/GameLinks.h"
#include "screens/LanguagePanel.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

SettingPanel* SettingPanel::instance = nullptr;

// InitSettingPanel uses the bound elements straight away, so Awake has to have run by the time the
// component is added. The close callback is replaced on each call, also by an empty one, so a
// callback from an earlier opening does not carry over.
SettingPanel& SettingPanel::Open(Node& panelParent, std::function<void()> closeEvent) {
    Node& node = PanelNode(panelParent, TemplateName, "SettingPanel");
    SettingPanel* panel = node.GetComponent<SettingPanel>();
    if (panel == nullptr) {
        panel = &node.AddComponent<SettingPanel>();
    }
    panel->CloseEvent = std::move(closeEvent);
    panel->InitSettingPanel();
    return *panel;
}

// Repeats the check of OnDestroy, so instance does not dangle if the object goes without that
// call. Comparing with this keeps a newer panel's registration when an older one is destroyed
// after it.
SettingPanel::~SettingPanel() {
    if (instance == this) {
        instance = nullptr;
    }
}

void SettingPanel::Awake() {
    instance = this;
    BindElements();
}

void SettingPanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

// Calls after the first do nothing, which keeps a click from being bound twice and running its
// handler twice. The flag is set last, so if a Bind throws part-way the panel does not count as
// bound.
void SettingPanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    BackImageObject = &Bind<ImageView>(root, "BackImage");
    TitleBack = &Bind<ImageView>(root, "TitleBack");
    SettingTitle = &Bind<Label>(root, "SettingTitle");
    MusicText = &Bind<Label>(root, "MusicText");
    SoundText = &Bind<Label>(root, "SoundText");
    LanguesText = &Bind<Label>(root, "LanguesText");
    LoaclLanguesText = &Bind<Label>(root, "LoaclLanguesText");
    AccessText = &Bind<Label>(root, "AccessText");
    PrivacyText = &Bind<Label>(root, "PrivacyText");
    // Bound here as an image for the theme tint; the same element gets its click handler below.
    // The support and rate buttons are treated the same way.
    PrivacyButton = &Bind<ImageView>(root, "PrivacyButton");
    SupportText = &Bind<Label>(root, "SupportText");
    SupportButton = &Bind<ImageView>(root, "SupportButton");
    RateText = &Bind<Label>(root, "RateText");
    RateButton = &Bind<ImageView>(root, "SettingRateButton");
    CreditsText = &Bind<Label>(root, "CreditsText");
    // Bound as a plain node because the row is shown and hidden as a whole and need not have an
    // image of its own.
    CreditsButton = &Bind(root, "CreditsButton");
    QuitText = &Bind<Label>(root, "QuitText");
    MusicState[0] = &Bind(root, "MusicState/MusicOff");
    MusicState[1] = &Bind(root, "MusicState/MusicOn");
    SoundState[0] = &Bind(root, "SoundState/SoundOff");
    SoundState[1] = &Bind(root, "SoundState/SoundOn");
    BindClick(root, "MusicButton", [this] { OnMusicButtonClick(); });
    BindClick(root, "SoundButton", [this] { OnSoundButtonClick(); });
    BindClick(root, "LanguageButton", [this] { OnLanguageButtonClick(); });
    BindClick(root, "AccessButton", [this] { OnAccessButtonClick(); });
    BindClick(root, "PrivacyButton", [this] { OnPrivacyButtonClick(); });
    BindClick(root, "SupportButton", [this] { OnContactButtonClick(); });
    BindClick(root, "SettingRateButton", [this] { OnRateButtonClick(); });
    BindClick(root, "CreditsButton", [this] { OnCreditsButtonClick(); });
    BindClick(root, "QuitButton", [this] { OnQuitButtonClick(); });
    BindClick(root, "SettingCloseButton", [this] { OnCloseButtonClick(); });
    bound = true;
}

// Panels opened from here become siblings of this one, so they are not hidden along with it. A
// panel without a parent falls back to its own node.
Node& SettingPanel::PanelParentNode() {
    Node* parent = GetNode().Parent();
    return parent != nullptr ? *parent : GetNode();
}

// Looks the texts up afresh in the current language, so a language change appears here the next
// time this runs.
void SettingPanel::ShowTexts() {
    SettingTitle->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Title));
    MusicText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Music));
    SoundText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Sound));
    LanguesText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Language));
    AccessText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Access));
    PrivacyText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Privacy));
    SupportText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Support));
    RateText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Rate));
    CreditsText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Credits));
    QuitText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Setting_Quit));
    const LanguageManager* languages = SceneServices::Of(GetNode()).Languages;
    // Without a language manager or a chosen country the row's value is blank; the row itself
    // stays.
    LoaclLanguesText->SetText(languages != nullptr && languages->CountryData != nullptr
                                  ? languages->CountryData->LocalName
                                  : std::string());
}

// Besides Open, this runs again when the accessibility panel closes and after the test language
// step, so whatever is added here must stand being repeated on a panel that is already open. Each
// run also logs the opening event.
void SettingPanel::InitSettingPanel() {
    BackImageObject->GetNode().size = AndroidSize;
    const AudioManager& audio = SceneServices::Of(GetNode()).Sound();
    ShowSwitchState(MusicState[0].Get(), MusicState[1].Get(), audio.GetMusicState());
    ShowSwitchState(SoundState[0].Get(), SoundState[1].Get(), audio.GetSoundsState());
    TintWithThemeColor(TitleBack);
    TintWithThemeColor(PrivacyButton);
    TintWithThemeColor(SupportButton);
    TintWithThemeColor(RateButton);
    if (auto* credits = CreditsButton->GetComponent<ImageView>()) {
        TintWithThemeColor(credits);
    }
    // Read at this moment: a hook assigned to OpenCredits later shows the row from the next run of
    // this method.
    CreditsButton->SetActive(static_cast<bool>(OpenCredits));
    ShowTexts();
    ShowPanelEvent();
    SceneServices::Of(GetNode()).LogEvent("setting:open",
                                          SceneServices::Of(GetNode()).LevelFields());
}

void SettingPanel::OnMusicButtonClick() {
    AudioManager& audio = SceneServices::Of(GetNode()).Sound();
    audio.SetMusicState(!audio.GetMusicState());
    // The state is read back from the manager after the change, so the switch and the logged value
    // (1 for on, 0 for off) show what the manager now holds.
    const bool state = audio.GetMusicState();
    ShowSwitchState(MusicState[0].Get(), MusicState[1].Get(), state);
    AnalyticsFields fields = SceneServices::Of(GetNode()).LevelFields();
    fields.Set("state", int64_t{state ? 1 : 0});
    SceneServices::Of(GetNode()).LogEvent("setting:click:music", std::move(fields));
}

void SettingPanel::OnSoundButtonClick() {
    AudioManager& audio = SceneServices::Of(GetNode()).Sound();
    audio.SetSoundsState(!audio.GetSoundsState());
    const bool state = audio.GetSoundsState();
    ShowSwitchState(SoundState[0].Get(), SoundState[1].Get(), state);
    AnalyticsFields fields = SceneServices::Of(GetNode()).LevelFields();
    fields.Set("state", int64_t{state ? 1 : 0});
    SceneServices::Of(GetNode()).LogEvent("setting:click:sound", std::move(fields));
}

void SettingPanel::OnLanguageButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    LanguagePanel::Open(PanelParentNode());
}

// Without a language manager there is nothing to step, and the panel is just filled again.
void SettingPanel::OnTestLanguageButtonEvent() {
    if (LanguageManager* languages = SceneServices::Of(GetNode()).Languages) {
        languages->TestChangeCountryEvent();
    }
    InitSettingPanel();
}

void SettingPanel::OnAccessButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    // The choices made there can change the look, so closing that panel fills this one again with
    // current tints and texts.
    AccessPanel::Open(PanelParentNode(), [this] { InitSettingPanel(); });
}

void SettingPanel::OnPrivacyButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    OpenGameLink(SceneServices::Of(GetNode()).Device, GameAddresses::Build().PrivacyUrl);
    SceneServices::Of(GetNode()).LogEvent("setting:click:privacy",
                                          SceneServices::Of(GetNode()).LevelFields());
}

void SettingPanel::OnContactButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    // The mail link is built from the device's details, so the device is tested before the link is
    // made. The click is logged either way.
    if (DeviceServices* device = SceneServices::Of(GetNode()).Device) {
        OpenGameLink(device, SupportMailLink(*device));
    }
    SceneServices::Of(GetNode()).LogEvent("setting:click:contact",
                                          SceneServices::Of(GetNode()).LevelFields());
}

void SettingPanel::OnRateButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    OpenGameLink(SceneServices::Of(GetNode()).Device, StorePageLink());
}

void SettingPanel::OnCreditsButtonClick() {
    // The same condition hides the row, but the hook may have been emptied since the panel was
    // last filled.
    if (!OpenCredits) {
        return;
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    OpenCredits(PanelParentNode());
}

void SettingPanel::OnQuitButtonClick() {
    // Logged before Quit, since nothing after that call can be relied on to run.
    SceneServices::Of(GetNode()).LogEvent("setting:click:quit",
                                          SceneServices::Of(GetNode()).LevelFields());
    if (DeviceServices* device = SceneServices::Of(GetNode()).Device) {
        device->Quit();
    }
}

void SettingPanel::OnCloseButtonClick() {
    SceneServices::Of(GetNode()).LogEvent("setting:click:close",
                                          SceneServices::Of(GetNode()).LevelFields());
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    // The panel is hidden before the callback runs, so the screen gets control back with the panel
    // already closing. CloseEvent stays set until the next Open replaces it.
    HidePanel();
    if (CloseEvent) {
        CloseEvent();
    }
}

}  // namespace lp
