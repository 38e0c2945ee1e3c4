#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Node.h"

namespace lp {

class ImageView;
class Label;

// The base of the screens' controllers: the parts every screen has (background, top-bar buttons,
// the panel parent) and the tip pop-up that hides itself after TipsSeconds.
//
// Elements bound by name in the screen's tree (Bind errors name the layout): "BackImage" (Image),
// "SettingButton", "ReturnButton", "ThemeButton", "PanelParent". The tip pop-up is "TipsObject"
// with a Label "TipsText" below it; a screen without one gets a copy of the "Screens/TipsObject"
// template under its root.
//
// A controller without creation and start steps of its own (HasOwnSteps false) makes itself
// Instance when created and, when first active, hides the tip and starts the leave check.
class SceneBase : public Component {
public:
    static SceneBase* Instance;
    static constexpr float TipsSeconds = 2.0f;
    static constexpr float LeaveCheckSeconds = 1.0f;
    // Frame jitter allowed on top of the period before a gap counts as an absence.
    static constexpr float LeaveSlackSeconds = 0.25f;

    ImageView* BackImage = nullptr;
    NodeRef SettingButton;
    NodeRef ReturnButton;
    NodeRef ThemeButton;
    NodeRef PanelParent;
    Label* TipsText = nullptr;
    NodeRef TipsObject;
    std::function<void()> TipsEvent;
    std::chrono::system_clock::time_point lasttime;

    ~SceneBase() override;

    // Shows the tip on top of its siblings, remembers OverEvent (replacing an earlier one) and
    // hides the tip TipsSeconds later.
    void ShowTips(std::string_view tips, std::function<void()> OverEvent = {});
    // Hides the tip, moves it to the back and runs TipsEvent (which stays set).
    void HideTips();
    // The tip's text while it is shown.
    bool IsTipShown() const;
    std::string ShownTip() const;

    // Every LeaveCheckSeconds: when more than that has passed on the wall clock since lasttime
    // (the game was away), counts "enablenum" and asks for an interstitial on multiples of 4.
    void CheckIsLeave();

    // Applies the current theme to the screen (the theme panel calls it when it closes).
    virtual void InitSceneShow() {}

    // Binds the common elements under root (throws LayoutError naming what is missing) and
    // registers the tip's dump value.
    void BindSceneBase(Node& root);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    // Screens with their own creation and start steps (the start and level screens) return true.
    virtual bool HasOwnSteps() const { return false; }
    // Registers the "tip" dump value for the automation (when the program runs one).
    void RegisterTipDump();
};

}  // namespace lp
