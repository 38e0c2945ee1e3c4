#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "screens/PanelManager.h"

namespace lp {

class ImageView;
class Label;
class Node;

// The popup that offers a fixed number of coins for a rewarded video. The coins are paid when
// the video's reward arrives; the receive button then plays the coin flight and closes the panel.
//
// Built from the "Rewards/FreeGoldPanel" template inside a holder node (the level screen's
// "GoldPanel"; any screen may give one of its own) by Attach, and reused for every opening.
class FreeGoldPanel : public PanelManager {
public:
    static FreeGoldPanel* instance;
    static constexpr const char* TemplateName = "Rewards/FreeGoldPanel";
    // Coins the level screen's and the store's openers offer.
    static constexpr int32_t DefaultGoldNum = 50;

    // The panel inside holder: made from the template on first use (the holder is then the
    // panel's node), found again afterwards. Throws LayoutError when the template or one of its
    // elements is missing.
    static FreeGoldPanel& Attach(Node& holder);

    // Layout elements (bound in Awake).
    NodeRef CoinImage;  // start point of the coin flight
    Label* GoldTitle = nullptr;
    Label* VideoText = nullptr;
    Label* ReceiveText = nullptr;
    NodeRef CloseButton;
    ImageView* VideoButton = nullptr;
    ImageView* ReceiveButton = nullptr;

    // State of the current opening.
    bool isClickOK = false;
    int32_t currentGoldNum = 0;
    std::function<void()> CloseEvent;
    std::function<void()> WatchEvent;

    ~FreeGoldPanel() override;

    // Opens the panel for goldnum coins. closeEvent runs when it is closed without a reward,
    // watchEvent when a received reward has flown to the top bar (either may be empty).
    void ShowFreeGoldPanel(int32_t goldnum, std::function<void()> closeEvent = {},
                           std::function<void()> watchEvent = {});
    void OnGoldCloseButtonClick();
    void OnGoldVideoButtonClick();
    void OnGoldReceiveButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    // Level screen only: rebuild the booster panel and switch board input on.
    void ReturnToBoard();
    void Credit();

    bool bound = false;
    int openingSerial = 0;
};

}  // namespace lp
