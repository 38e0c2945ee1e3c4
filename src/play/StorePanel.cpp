/*
 * Shows the store panel over a parent node and handles leaving it. Open reuses the panel component
 * when the node already has one, then refreshes the texts and colours and restarts the entry
 * animation. The return button does not close the store itself: it brings up the free-gold offer,
 * and whichever of the offer's two callbacks runs closes the store, which in turn calls
 * CloseEvent.
 */
#include "play/StorePanel.h"

#include <string>
#include <utility>

#include "data/DataManager.h"
#include "data/DropKind.h"
#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Tween.h"
#include "platform/UiTweens.h"
#include "play/FreeGoldPanel.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

StorePanel* StorePanel::instance = nullptr;

StorePanel& StorePanel::Open(Node& panelParent, std::function<void()> closeEvent) {
    Node& node = PanelNode(panelParent, TemplateName, "StorePanel");
    StorePanel* panel = node.GetComponent<StorePanel>();
    if (panel == nullptr) {
        panel = &node.AddComponent<StorePanel>();
    }
    // Replaced on each opening, so a reused panel reports to its latest caller. The refresh that
    // follows uses elements bound in Awake, so binding must be done by then.
    panel->CloseEvent = std::move(closeEvent);
    panel->InitStorePanelInfo();
    return *panel;
}

StorePanel::~StorePanel() {
    // Another panel may have become the instance since, and its pointer must survive this one's
    // end.
    if (instance == this) {
        instance = nullptr;
    }
}

void StorePanel::Awake() {
    instance = this;
    BindElements();
}

void StorePanel::OnDestroy() {
    // Whichever of this and the destructor runs first clears the pointer; the other then finds no
    // match and does nothing.
    if (instance == this) {
        instance = nullptr;
    }
}

void StorePanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    ShopTitle = &Bind<Label>(root, "ShopTitle");
    GoldText = &Bind<Label>(root, "GoldText");
    SystemImages = {&Bind<ImageView>(root, "StoreTitleBack"),
                    &Bind<ImageView>(root, "StoreReturnButton")};
    GoodsParent = &Bind(root, "GoodsParent");
    GoldPanelHolder = &Bind(root, "StoreGoldPanel");
    GoldPanel = &FreeGoldPanel::Attach(*GoldPanelHolder);
    BindClick(root, "StoreReturnButton", [this] { OnReturnButtonClick(); });
    // Set last, so a binding cut short by an exception leaves it false and the next call binds
    // again.
    bound = true;
}

void StorePanel::InitStorePanelInfo() {
    // A reused panel may still have the offer showing from its last closing.
    GoldPanelHolder->SetActive(false);
    const DataManager* data = SceneServices::Of(GetNode()).Data;
    GoldText->SetText(std::to_string(data != nullptr ? data->GetCoinCount() : 0));
    ShopTitle->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Shop_Title));
    for (ImageView* image : SystemImages) {
        TintWithThemeColor(image);
    }
    GetNode().SetActive(true);
    ShowPanelAnimation();
    SceneServices::Of(GetNode()).LogEvent("store:open", SceneServices::Of(GetNode()).LevelFields());
}

void StorePanel::ShowPanelAnimation() {
    TweenManager& tweens = GetEngine().Tweens();
    Node& goods = *GoodsParent;
    // A reopening can come while the previous entry is still running; the old tween would go on
    // moving the goods away from the start position set below.
    tweens.KillTweens(goods);
    goods.localPosition = Vec2{0.0f, GoodsStartY};
    tweens.LocalMoveTo(goods, Vec2{0.0f, 0.0f}, EntrySeconds);
    tweens.KillTweens(PanelImage->GetNode());
    PanelImage->SetAlpha(0.0f);
    FadeTo(tweens, *PanelImage, 1.0f, EntrySeconds);
}

void StorePanel::OnReturnButtonClick() {
    SceneServices::Of(GetNode()).LogEvent("store:click:back",
                                          SceneServices::Of(GetNode()).LevelFields());
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    // The offer can outlast the store, so its callbacks hold a weak reference and do nothing once
    // the panel is gone; a captured this would dangle.
    const WeakRef<StorePanel> self(*this);
    GoldPanel->ShowFreeGoldPanel(
        FreeGoldPanel::DefaultGoldNum,
        [self] {
            if (StorePanel* store = self.Get()) {
                store->CloseStore();
                const SceneServices& services = SceneServices::Of(store->GetNode());
                services.LogEvent("store:click:videoClose", services.LevelFields());
            }
        },
        [self] {
            StorePanel* store = self.Get();
            if (store == nullptr) {
                return;
            }
            store->CloseStore();
            // This callback only records the gain and adds no coins itself. The remaining balance
            // is read at this moment, after the store has closed, and is logged as 0 without a
            // data manager.
            const DataManager* data = SceneServices::Of(store->GetNode()).Data;
            const auto coin = static_cast<int64_t>(DropKind::Coin);
            SceneServices::Of(store->GetNode())
                .LogEvent(
                    "asset:add:" + std::to_string(coin),
                    AnalyticsFields{{"assetId", coin},
                                    {"amount", int64_t{FreeGoldPanel::DefaultGoldNum}},
                                    {"remain", int64_t{data != nullptr ? data->GetCoinCount() : 0}},
                                    {"reason", std::string("store:click:video")}});
        });
}

void StorePanel::CloseStore() {
    // Hidden first, so CloseEvent's handler runs with the panel already put away. The test matters
    // because calling an empty std::function throws.
    HidePanel();
    if (CloseEvent) {
        CloseEvent();
    }
}

}  // namespace lp
