#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

class ImageView;
class Label;

// What the top bar asks of the screen it sits on. The screen's set-up fills it; empty entries
// mean "no such thing here" (a gate that is always open, no board, no panel).
struct HeadScreen {
    // Start screen: the screen accepts presses (LoadScene's isCanClick).
    std::function<bool()> CanClick;
    // Level screen: a tutorial step is showing (GameController's isGuide).
    std::function<bool()> IsGuide;
    // Level screen: board input (GridController's isCanLink), read and switched.
    std::function<bool()> IsBoardInputOn;
    std::function<void(bool)> SetBoardInput;
    // Level screen: the level-end view is showing (the store click is logged as settlement's).
    std::function<bool()> IsLevelEndShown;
    // The panels the buttons open, each given the screen's panel parent; each returns true when
    // it opened a panel (which switches board input back on when it closes). A panel that is not
    // part of this build is left empty: its button then logs, plays its sound and gives board
    // input straight back.
    std::function<bool(Node& panelParent)> OpenThemePanel;
    std::function<bool(Node& panelParent)> OpenSettingPanel;
    std::function<bool(Node& panelParent)> OpenStorePanel;
    // The bar handles the return button's press (the level screen's return button is its own).
    bool BarReturnButton = true;
    // The screen the bar's return button leads to.
    std::string ReturnScreen = "LoadScene";
};

// The top bar of a screen: the coin balance, the theme, settings, coin (store) and return
// buttons with their shared gate, and the coin flight that ends on the coin icon. One per
// screen, reached through `instance` while that screen lives.
//
// Elements, bound below the bar's node (the screen's root): "ThemeButton", "ReturnButton",
// "SettingButton" (each optional, Image and Button), "ThemeBadge" below the theme button (the
// ThemeTips badge, optional), and the bar's own part "HeadPart" with "CoinText" (Label),
// "CoinImage" and "StoreButton" (optional). The coin flight is a copy of the CoinFlyTemplate
// template made under PanelParent (the screen's "PanelParent").
class HeadManager : public Component {
public:
    static HeadManager* instance;
    static constexpr float FlyGrowSeconds = 0.6f;
    static constexpr float FlyHoldSeconds = 0.15f;

    ImageView* ThemeButton = nullptr;
    ImageView* ReturnButton = nullptr;
    ImageView* SettingButton = nullptr;
    ImageView* StoreButton = nullptr;
    NodeRef ThemeTips;
    Label* CoinText = nullptr;
    NodeRef CoinImage;
    NodeRef PanelParent;
    static constexpr const char* DefaultCoinFlyTemplate = "Rewards/CoinFlyObject";
    std::string CoinFlyTemplate = DefaultCoinFlyTemplate;
    // Prefix of the bar's analytics event names.
    std::string bussinessId = "header";
    HeadScreen screen;

    explicit HeadManager(HeadScreen screen = {}, std::string bussinessId = "header");
    ~HeadManager() override;
    HeadManager(const HeadManager&) = delete;
    HeadManager& operator=(const HeadManager&) = delete;

    // Tints the present buttons with the theme's system colour, shows the theme badge when the
    // theme tip flag is on and the balance. isinit has no effect.
    void InitHeadInfo(bool isinit);
    void RefreshCoinDoveText();
    // Coin flight from world position pos to the coin icon. time <= 0 starts at once; otherwise
    // the flight object grows in (0.6 s), holds (0.15 s) and then flies. FlyEffect runs when
    // the last coin arrives; the caller refreshes the balance.
    void ShowCoinFlyEffect(Vec2 pos, float time, std::function<void()> FlyEffect = {});

    void OnThemeButtonClick();
    // isClicked: the player pressed the bar's coin button (logged); false: opened by a booster
    // short of coins (not logged).
    void OnCoinButtonClick(bool isClicked);
    void OnSettingButtonClick();
    void OnReturnButtonClick();

    // The shared gate of the theme, coin and settings buttons: false when the press is to be
    // ignored. needsBoardInput: the press is also ignored while board input is off (the theme
    // button). When it lets the press through on a level screen, board input is switched off.
    bool PassButtonGate(bool needsBoardInput);

    void Awake() override;
    void Start() override;

private:
    void BindElements();
    void LogBarEvent(const std::string& eventName) const;
    void OpenPanel(const std::function<bool(Node&)>& open, const char* what);
    void StartFlight(NodeRef flight, Vec2 pos, float time, std::function<void()> FlyEffect);
};

}  // namespace lp
