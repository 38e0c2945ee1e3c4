/*
 * Drives the star rating popup from opening to closing. Open finds or creates the panel, refreshes
 * its content and starts the inherited animation; star clicks change only m_starCount and the star
 * display. The rate button then branches on that count, and both the store branch and the close
 * button end in Close, which hides the panel and tells the opener. Elements are bound once in
 * Awake, and later methods use those pointers unchecked.
 */
#include "screens/RatePanel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/DumpSources.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/SpriteRegistry.h"
#include "screens/AudioManager.h"
#include "screens/GameLinks.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

RatePanel* RatePanel::instance = nullptr;

RatePanel& RatePanel::Open(Node& panelParent, std::function<void()> closeEvent) {
    Node& node = PanelNode(panelParent, TemplateName, "RatePanel");
    RatePanel* panel = node.GetComponent<RatePanel>();
    if (panel == nullptr) {
        panel = &node.AddComponent<RatePanel>();
    }
    // Each opening replaces the previous close callback, even with an empty one, so an old opener
    // is not called for a newer opening.
    panel->CloseEvent = std::move(closeEvent);
    panel->InitRatePanelInfo();
    return *panel;
}

RatePanel::~RatePanel() {
    // The comparison keeps an older panel's end from clearing the pointer of a newer one.
    // OnDestroy makes the same check, so whichever runs second does nothing.
    if (instance == this) {
        instance = nullptr;
    }
}

void RatePanel::Awake() {
    instance = this;
    BindElements();
}

void RatePanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void RatePanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    TitleBack = &Bind<ImageView>(root, "TitleBack");
    TitleText = &Bind<Label>(root, "TitleText");
    ButtonText = &Bind<Label>(root, "ButtonText");
    RateButton = &Bind<ImageView>(root, "RateButton");
    // Both looks use one shape, so only the colours set in ShowStars tell lit from unlit. Without
    // the sprite both stay default.
    if (const Sprite* star = SpriteRegistry::Instance().Find("LookStar")) {
        StarDark = *star;
        StarLight = *star;
    }
    for (int i = 0; i < StarCount; ++i) {
        const std::string name = "StarImages/Star" + std::to_string(i);
        StarImages[i] = &Bind<ImageView>(root, name);
        // i is captured by value, since the loop variable is gone by the time of a click. Stars
        // are indexed from 0 but chosen as counts from 1, so clicking Star2 selects three stars.
        BindClick(root, name, [this, i] { OnStarButtonClick(i + 1); });
    }
    BindClick(root, "RateButton", [this] { OnRateButtonClick(); });
    BindClick(root, "RateCloseButton", [this] { OnCloseButtonClick(); });
    if (DumpSources* dump = SceneServices::Of(GetNode()).Dump) {
        dump->Set(
            "rateStars",
            [this]() -> Json {
                // Reports null while the panel is hidden, so a reader can tell a closed panel from
                // one with few stars.
                if (!GetNode().ActiveInHierarchy()) {
                    return nullptr;
                }
                Json lit = Json::array();
                for (int i = 0; i < StarCount; ++i) {
                    lit.push_back(IsStarLit(i));
                }
                return Json{{"count", m_starCount}, {"lit", lit}};
            },
            &GetNode());
    }
    // Set last: if a missing element makes a bind throw, the panel does not pass for bound.
    bound = true;
}

// Judged by the colour on display, not by m_starCount, so it reports what was really drawn. The
// range check comes first to guard the array access, and a recoloured star would count as unlit.
bool RatePanel::IsStarLit(int i) const {
    return i >= 0 && i < StarCount && StarImages[i] != nullptr &&
           StarImages[i]->color == StarLightColor;
}

void RatePanel::ShowStars() {
    for (int i = 0; i < StarCount; ++i) {
        // Lights stars from the left: a count of 3 lights indexes 0, 1 and 2.
        const bool lit = i < m_starCount;
        StarImages[i]->SetSprite(lit ? StarLight : StarDark);
        StarImages[i]->color = lit ? StarLightColor : StarDarkColor;
    }
}

void RatePanel::InitRatePanelInfo() {
    TintWithThemeColor(RateButton);
    TintWithThemeColor(TitleBack);
    // The title and the button share this one text. It is read again at every opening, so a
    // language change shows the next time.
    const std::string title = CurrentText(SceneServices::Of(GetNode()), &AllTextData::Rate_biaoti);
    TitleText->SetText(title);
    ButtonText->SetText(title);
    // An earlier choice is forgotten at each opening.
    m_starCount = StarCount;
    ShowStars();
    ShowPanelEvent();
}

void RatePanel::OnStarButtonClick(int count) {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    m_starCount = std::clamp(count, 1, StarCount);
    ShowStars();
}

void RatePanel::OnRateButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    // Counts of 4 and 5 record the rating before leaving for the store, then close. Counts of 1 to
    // 3 open the mail link and leave the panel up, so the player can still change the stars or
    // close it.
    if (m_starCount > 3) {
        if (DataManager* data = SceneServices::Of(GetNode()).Data) {
            data->SetRatedGame();
        }
        OpenGameLink(SceneServices::Of(GetNode()).Device, StorePageLink());
        Close();
        return;
    }
    // The mail link is built from the device object itself, so without one there is nothing to
    // open.
    if (DeviceServices* device = SceneServices::Of(GetNode()).Device) {
        OpenGameLink(device, SupportMailLink(*device));
    }
}

void RatePanel::OnCloseButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    Close();
}

void RatePanel::Close() {
    // Hiding comes first, so the callback runs with the panel already inactive and its opening
    // animation stopped.
    HidePanel();
    if (CloseEvent) {
        CloseEvent();
    }
}

}  // namespace lp
