/*
 * Runs the panel that offers coins for watching a reward video. ShowFreeGoldPanel starts an
 * opening with its amount and callbacks; the video button asks for the ad, whose reward calls
 * Credit, and the receive button then flies the coins and closes the panel. The close button ends
 * the opening without a reward. Ad and coin flight finish later, so their callbacks hold a weak
 * reference and the opening's serial, and do nothing once either no longer matches.
 */
#include "play/FreeGoldPanel.h"

#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "play/GameController.h"
#include "play/RewardSupport.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "services/AdsController.h"

namespace lp {

FreeGoldPanel* FreeGoldPanel::instance = nullptr;

namespace {

void OnClick(Node& root, std::string_view path, std::function<void()> action) {
    Node& node = Bind(root, path);
    Button* button = node.GetComponent<Button>();
    if (button == nullptr) {
        button = &node.AddComponent<Button>();
    }
    // Old listeners go first, so that a button wired twice still runs one action per click.
    button->RemoveAllListeners();
    button->AddListener(std::move(action));
}

}  // namespace

FreeGoldPanel& FreeGoldPanel::Attach(Node& holder) {
    if (FreeGoldPanel* existing = holder.GetComponent<FreeGoldPanel>()) {
        return *existing;
    }
    // The view has to be in the holder before the component is added, because Awake binds elements
    // that live inside it.
    if (holder.Find("FreeGoldView") == nullptr) {
        Node& view = LayoutLibrary::Instance().InstantiateTemplate(TemplateName, holder);
        view.SetName("FreeGoldView");
    }
    const bool wasActive = holder.ActiveSelf();
    FreeGoldPanel& panel = holder.AddComponent<FreeGoldPanel>();
    panel.BindElements();
    // Puts back the active state the holder had before the panel was added and bound.
    holder.SetActive(wasActive);
    return panel;
}

FreeGoldPanel::~FreeGoldPanel() {
    if (instance == this) {
        instance = nullptr;
    }
}

void FreeGoldPanel::Awake() {
    instance = this;
    BindElements();
}

void FreeGoldPanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void FreeGoldPanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    // Leaves bound false, so a later call tries again. Without this check the Bind calls below
    // would look for elements that do not exist yet.
    if (root.Find("FreeGoldView") == nullptr && root.FindDeep("BackImage") == nullptr) {
        return;  // Attach binds once the view is in place
    }
    BindPanel();
    CoinImage = &Bind(root, "CoinImage");
    GoldTitle = &Bind<Label>(root, "GoldTitle");
    VideoText = &Bind<Label>(root, "GoldVideoText");
    ReceiveText = &Bind<Label>(root, "ReceiveText");
    CloseButton = &Bind(root, "GoldCloseButton");
    VideoButton = &Bind<ImageView>(root, "GoldVideoButton");
    ReceiveButton = &Bind<ImageView>(root, "ReceiveButton");
    OnClick(root, "GoldCloseButton", [this] { OnGoldCloseButtonClick(); });
    OnClick(root, "GoldVideoButton", [this] { OnGoldVideoButtonClick(); });
    OnClick(root, "ReceiveButton", [this] { OnGoldReceiveButtonClick(); });
    bound = true;
}

void FreeGoldPanel::ShowFreeGoldPanel(int32_t goldnum, std::function<void()> closeEvent,
                                      std::function<void()> watchEvent) {
    BindElements();
    // Makes callbacks from earlier openings stale. If the ad was asked for in opening 1 and the
    // panel has since been reopened as 2, the late reward finds 1 != 2 and credits nothing to the
    // new opening.
    ++openingSerial;
    isClickOK = false;
    CloseButton->SetActive(true);
    VideoButton->GetNode().SetActive(true);
    ReceiveButton->GetNode().SetActive(false);
    // Both callbacks are replaced at each opening, so none carries over from the last one; either
    // may be empty and is tested before it is called.
    CloseEvent = std::move(closeEvent);
    WatchEvent = std::move(watchEvent);
    currentGoldNum = goldnum;
    // Held only when there is a board; ReturnToBoard makes the same check before it releases the
    // hold.
    if (reward::BoardExists()) {
        reward::HoldBoardInput(BoardInputReason::Panel);
    }
    GoldTitle->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Video_Title));
    VideoText->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Video_ButtonText));
    ReceiveText->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Daily_GetGift));
    if (Node* amount = GetNode().FindDeep("GoldAmount")) {
        if (auto* text = amount->GetComponent<Label>()) {
            text->SetText("+" + std::to_string(goldnum));
        }
    }
    reward::TintWithSystemColor(VideoButton);
    reward::TintWithSystemColor(ReceiveButton);
    ShowPanelEvent();
}

// The coins are added here, when the video's reward arrives, not when the receive button is
// pressed. Hiding the close and video buttons leaves receiving as the way out, so the same opening
// cannot start another video from its button.
void FreeGoldPanel::Credit() {
    if (SceneServices::Of(GetNode()).Data != nullptr) {
        SceneServices::Of(GetNode()).Data->AddCoinCount(currentGoldNum);
    }
    CloseButton->SetActive(false);
    VideoButton->GetNode().SetActive(false);
    ReceiveButton->GetNode().SetActive(true);
}

void FreeGoldPanel::OnGoldVideoButtonClick() {
    AdsController* ads = SceneServices::Of(GetNode()).Ads;
    if (ads == nullptr) {
        LogWarning("free coins: no ad rules in this run; nothing shown");
        return;
    }
    // The reward may arrive after the panel was closed and opened again: it belongs to the
    // opening that asked for it.
    const int serial = openingSerial;
    const WeakRef<FreeGoldPanel> self(*this);
    ads->ShowAdRewardVideo(RewardVideoKind::FreeCoins, [self, serial] {
        FreeGoldPanel* panel = self.Get();
        if (panel != nullptr && panel->openingSerial == serial) {
            panel->Credit();
        }
    });
}

// Shared by both ways of closing. Does nothing when the panel was opened without a board.
void FreeGoldPanel::ReturnToBoard() {
    if (!reward::BoardExists()) {
        return;
    }
    if (GameController::instance != nullptr) {
        GameController::instance->InitDropPartInfo();
    }
    reward::ReleaseBoardInput(BoardInputReason::Panel);
}

void FreeGoldPanel::OnGoldReceiveButtonClick() {
    if (isClickOK) {
        return;
    }
    // Set before the flight starts, so further taps while the coins are in the air do not run the
    // ending twice; the next ShowFreeGoldPanel clears it.
    isClickOK = true;
    const int serial = openingSerial;
    const WeakRef<FreeGoldPanel> self(*this);
    reward::FlyCoins(CoinImage->WorldPosition(), 0.0f, [self, serial] {
        FreeGoldPanel* panel = self.Get();
        if (panel == nullptr || panel->openingSerial != serial) {
            return;
        }
        // The board gets its input back before WatchEvent runs, and the top bar is refreshed after
        // it, so the bar also takes in coin changes made by that callback.
        panel->ReturnToBoard();
        if (panel->WatchEvent) {
            panel->WatchEvent();
        }
        reward::RefreshTopBar();
        panel->HidePanel();
    });
}

void FreeGoldPanel::OnGoldCloseButtonClick() {
    ReturnToBoard();
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    if (CloseEvent) {
        CloseEvent();
    }
    HidePanel();
}

}  // namespace lp
