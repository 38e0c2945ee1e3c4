#pragma once

#include <functional>
#include <vector>

#include "screens/PanelManager.h"
#include "screens/PanelSupport.h"

namespace lp {

class ImageView;
class Label;

// The language chooser opened from the settings panel's language row: one button per language,
// each showing the language's own name, the current one marked with the theme colour. Choosing
// another language switches to it (SwitchCountry: its own level number and level in progress,
// the start screen reloaded); choosing the current one, or closing, just closes the chooser.
// Made from the "Settings/LanguagePanel" template; reached through `instance`.
class LanguagePanel : public PanelManager {
public:
    static LanguagePanel* instance;
    static constexpr const char* TemplateName = "Settings/LanguagePanel";
    static constexpr int ButtonCount = 12;

    static LanguagePanel& Open(Node& panelParent);

    ImageView* TitleBack = nullptr;
    Label* LanguageTitle = nullptr;
    std::vector<ImageView*> LanguageButtons;
    std::vector<Label*> LanguageNames;

    ~LanguagePanel() override;

    void InitLanguagePanel();
    // id: the language's ID (its place in the language list).
    void OnLanguageChoose(int id);
    void OnCloseButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();

    bool bound = false;
};

}  // namespace lp
