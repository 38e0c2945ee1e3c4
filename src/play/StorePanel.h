#pragma once

#include <functional>
#include <vector>

#include "platform/Node.h"
#include "screens/PanelManager.h"
#include "screens/PanelSupport.h"

namespace lp {

class FreeGoldPanel;
class ImageView;
class Label;

// The store: the coin balance, and on leaving an offer of free coins for a rewarded video. It
// opens with its own entry (the goods slide down from above while the backing fades in) and has
// no other way out than that offer: closed without a video or after the coins were received,
// the store closes too. Made from the "Settings/StorePanel" template under a screen's panel
// parent on first use; its free-coin panel lives in its own holder ("StoreGoldPanel").
class StorePanel : public PanelManager {
public:
    static StorePanel* instance;
    static constexpr const char* TemplateName = "Settings/StorePanel";
    static constexpr float EntrySeconds = 0.8f;
    static constexpr float GoodsStartY = 1500.0f;

    // The store under panelParent (made on first use), in front and filled; closeEvent runs
    // when it closes (the level screen gives tracing back there). Throws LayoutError naming a
    // missing template or element.
    static StorePanel& Open(Node& panelParent, std::function<void()> closeEvent = {});

    Label* ShopTitle = nullptr;
    Label* GoldText = nullptr;
    std::vector<ImageView*> SystemImages;
    NodeRef GoodsParent;
    NodeRef GoldPanelHolder;
    FreeGoldPanel* GoldPanel = nullptr;
    std::function<void()> CloseEvent;

    ~StorePanel() override;

    // Hides the free-coin offer, shows the balance and the title, tints, opens with the entry
    // and logs "store:open".
    void InitStorePanelInfo();
    void ShowPanelAnimation();
    // Leaving: "store:click:back", then the free-coin offer for 50 coins.
    void OnReturnButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    void CloseStore();

    bool bound = false;
};

}  // namespace lp
