#pragma once

#include <functional>

#include "platform/Geometry.h"
#include "platform/Node.h"
#include "screens/PanelManager.h"
#include "screens/PanelSupport.h"

namespace lp {

class ImageView;
class Label;

// The settings panel: the music and sound switches, the current language (its row opens the
// language chooser), the accessibility choices, the privacy page, the support mail, the store
// page, the credits and quit. Made from the "Settings/SettingPanel" template under a screen's
// panel parent on first use, then hidden and shown again; reached through `instance`.
class SettingPanel : public PanelManager {
public:
    static SettingPanel* instance;
    static constexpr const char* TemplateName = "Settings/SettingPanel";
    // The panel background's size.
    static constexpr Vec2 AndroidSize{640.0f, 1060.0f};

    // The panel under panelParent (made on first use), in front and opened; closeEvent runs
    // when it closes (the level screen gives tracing back there).
    static SettingPanel& Open(Node& panelParent, std::function<void()> closeEvent = {});

    ImageView* BackImageObject = nullptr;
    ImageView* TitleBack = nullptr;
    Label* SettingTitle = nullptr;
    Label* MusicText = nullptr;
    Label* SoundText = nullptr;
    Label* LanguesText = nullptr;
    Label* LoaclLanguesText = nullptr;
    Label* AccessText = nullptr;
    Label* PrivacyText = nullptr;
    ImageView* PrivacyButton = nullptr;
    Label* SupportText = nullptr;
    ImageView* SupportButton = nullptr;
    Label* RateText = nullptr;
    ImageView* RateButton = nullptr;
    Label* CreditsText = nullptr;
    NodeRef CreditsButton;
    Label* QuitText = nullptr;
    // Switch displays: [0] shown when off, [1] when on.
    NodeRef SoundState[2];
    NodeRef MusicState[2];

    std::function<void()> CloseEvent;
    // The credits page (the licences of the word lists). CREDITS HOOK: empty until the credits
    // page is part of the game; the row is hidden while it is empty.
    std::function<void(Node& panelParent)> OpenCredits;

    ~SettingPanel() override;

    // Fills the panel from the stored switches, the theme colour and the current language,
    // then opens it and logs "setting:open".
    void InitSettingPanel();
    void OnMusicButtonClick();
    void OnSoundButtonClick();
    // Opens the language chooser over the panel.
    void OnLanguageButtonClick();
    // The next language of the test cycle, then the panel again (no control is bound to it).
    void OnTestLanguageButtonEvent();
    void OnAccessButtonClick();
    void OnPrivacyButtonClick();
    void OnContactButtonClick();
    void OnRateButtonClick();
    void OnCreditsButtonClick();
    void OnQuitButtonClick();
    void OnCloseButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    void ShowTexts();
    Node& PanelParentNode();

    bool bound = false;
};

}  // namespace lp
