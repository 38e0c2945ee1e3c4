/*
 * Runs the top bar: it tints the buttons in the theme's accent colour, shows the coin count, opens
 * panels and plays coin flights towards the coin icon. Awake binds the elements that Start and
 * later refreshes use. Theme, store and settings presses pass a gate that switches board input
 * off, and OpenPanel switches it back on if no panel opens. A coin flight goes from
 * ShowCoinFlyEffect through a grow-in tween to StartFlight and CoinFlyObject, handing the caller's
 * follow-up along.
 */
#include "screens/HeadManager.h"

#include <string>
#include <utility>

#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Tween.h"
#include "platform/TweenSequence.h"
#include "screens/AudioManager.h"
#include "screens/CoinFlyObject.h"
#include "screens/ColorManager.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

// The theme button's tip flag; the theme state keeps it under this key.
constexpr const char* ThemeTipsKey = "skinbuttonisshowtips";
// Above every panel of the screen: the coins fly in front of everything.
constexpr int CoinFlySortingOrder = 2000;

int64_t LevelNumber(const SceneServices& services) {
    return services.Data != nullptr ? services.Data->GetCurrentLevel() : 0;
}

// The name is tried as given first, then searched for deeper in the tree. A missing node gives
// null, so a screen may leave a button out. With `listen` false the image is still returned for
// tinting, but a press does nothing here.
ImageView* FindButton(Node& root, std::string_view name, bool listen,
                      std::function<void()> action) {
    Node* node = root.Find(name);
    if (node == nullptr) {
        node = root.FindDeep(name);
    }
    if (node == nullptr) {
        return nullptr;
    }
    if (listen) {
        if (auto* button = node->GetComponent<Button>()) {
            button->AddListener(std::move(action));
        }
    }
    return node->GetComponent<ImageView>();
}

void Tint(ImageView* image, Color color) {
    if (image == nullptr) {
        return;
    }
    // The layout's own transparency is kept; only the hue follows the theme.
    const float alpha = image->color.a;
    image->color = color;
    image->color.a = alpha;
}

}  // namespace

HeadManager* HeadManager::instance = nullptr;

HeadManager::HeadManager(HeadScreen value, std::string id)
    : bussinessId(std::move(id)), screen(std::move(value)) {}

HeadManager::~HeadManager() {
    // A newer bar may have taken over `instance` in its Awake before this one is destroyed, and
    // its pointer must survive.
    if (instance == this) {
        instance = nullptr;
    }
}

void HeadManager::Awake() {
    instance = this;
    BindElements();
}

void HeadManager::Start() {
    InitHeadInfo(false);
}

void HeadManager::BindElements() {
    Node& root = GetNode();
    ThemeButton = FindButton(root, "ThemeButton", true, [this] { OnThemeButtonClick(); });
    SettingButton = FindButton(root, "SettingButton", true, [this] { OnSettingButtonClick(); });
    StoreButton =
        FindButton(root, "HeadPart/StoreButton", true, [this] { OnCoinButtonClick(true); });
    ReturnButton =
        FindButton(root, "ReturnButton", screen.BarReturnButton, [this] { OnReturnButtonClick(); });
    // The badge sits on the theme button (the level screen's new-theme notice has a
    // "ThemeTips" of its own, so the badge's element is "ThemeBadge").
    if (ThemeButton != nullptr) {
        ThemeTips = ThemeButton->GetNode().Find("ThemeBadge");
    }
    // Panels have coin labels and icons of their own: the bar's are under "HeadPart".
    CoinText = &Bind<Label>(root, "HeadPart/CoinText");
    CoinImage = &Bind(root, "HeadPart/CoinImage");
    // A panel parent set before binding is kept.
    if (!PanelParent) {
        PanelParent = &Bind(root, "PanelParent");
    }
}

// Can be called again to refresh the bar, for instance after a theme change; the argument has no
// effect.
void HeadManager::InitHeadInfo(bool /*isinit*/) {
    const Color system = ColorManager::Current().GetCurrentSystemColor();
    Tint(ReturnButton, system);
    Tint(SettingButton, system);
    Tint(ThemeButton, system);
    Tint(StoreButton, system);
    if (ThemeButton != nullptr && ThemeTips) {
        const PreferenceStore* prefs = SceneServices::Of(GetNode()).Prefs;
        // Without a store the badge is hidden.
        ThemeTips->SetActive(prefs != nullptr && prefs->GetInt(ThemeTipsKey, 0) == 1);
    }
    RefreshCoinDoveText();
}

void HeadManager::RefreshCoinDoveText() {
    const int32_t coins = SceneServices::Of(GetNode()).Data != nullptr
                              ? SceneServices::Of(GetNode()).Data->GetCoinCount()
                              : 0;
    CoinText->SetText(std::to_string(coins));
}

// Callbacks that are not set count as no objection. Board input goes off only after the last
// check, so a refused press changes nothing. A caller that gets true must see to it that input
// comes back, which OpenPanel does when no panel opens.
bool HeadManager::PassButtonGate(bool needsBoardInput) {
    if (screen.CanClick && !screen.CanClick()) {
        return false;
    }
    if (screen.IsGuide && screen.IsGuide()) {
        return false;
    }
    // The theme button asks for this check and is ignored while the board is not taking input;
    // store and settings do not ask for it.
    if (needsBoardInput && screen.IsBoardInputOn && !screen.IsBoardInputOn()) {
        return false;
    }
    if (screen.SetBoardInput) {
        screen.SetBoardInput(false);
    }
    return true;
}

void HeadManager::LogBarEvent(const std::string& eventName) const {
    SceneServices::Of(GetNode()).LogEvent(
        eventName, AnalyticsFields{{"levelId", LevelNumber(SceneServices::Of(GetNode()))}});
}

void HeadManager::OpenPanel(const std::function<bool(Node&)>& open, const char* what) {
    // `open` runs only with a parent to build in, and a false result counts as no panel.
    if (open && PanelParent && open(*PanelParent)) {
        return;
    }
    // No panel came up: nothing will switch board input back on, so the press gives it back.
    LogInfo(std::string("top bar: the ") + what + " panel is not part of this build");
    if (screen.SetBoardInput) {
        screen.SetBoardInput(true);
    }
}

void HeadManager::OnThemeButtonClick() {
    if (!PassButtonGate(true)) {
        return;
    }
    LogBarEvent("theme:click:open");
    if (PreferenceStore* prefs = SceneServices::Of(GetNode()).Prefs) {
        // Both the stored flag and the visible badge are cleared: InitHeadInfo reads the flag
        // again and would otherwise bring the badge back.
        prefs->SetInt(ThemeTipsKey, 0);
    }
    if (ThemeTips) {
        ThemeTips->SetActive(false);
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    OpenPanel(screen.OpenThemePanel, "theme");
}

void HeadManager::OnCoinButtonClick(bool isClicked) {
    if (!PassButtonGate(false)) {
        return;
    }
    // Passing false opens the store without logging a click. With a bussinessId of "game" the
    // event is "game:click:store", or "settlement:click:store" while the level end is shown.
    if (isClicked) {
        const bool levelEnd = screen.IsLevelEndShown && screen.IsLevelEndShown();
        LogBarEvent(levelEnd ? std::string("settlement:click:store")
                             : bussinessId + ":click:store");
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    OpenPanel(screen.OpenStorePanel, "store");
}

void HeadManager::OnSettingButtonClick() {
    if (!PassButtonGate(false)) {
        return;
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
    LogBarEvent(bussinessId + ":click:setting");
    OpenPanel(screen.OpenSettingPanel, "settings");
}

// Skips the gate, so leaving works during a guide too and board input is not touched.
void HeadManager::OnReturnButtonClick() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    LogBarEvent(bussinessId + ":click:back");
    SceneServices::Of(GetNode()).Load(screen.ReturnScreen);
}

// `time` covers the flight itself; the grow-in and hold come on top of it. When the template
// cannot be created, FlyEffect runs at once, so callers waiting for it still go on.
void HeadManager::ShowCoinFlyEffect(Vec2 pos, float time, std::function<void()> FlyEffect) {
    Node* parent = PanelParent ? PanelParent.Get() : &GetNode();
    Node* flight = nullptr;
    try {
        flight = &LayoutLibrary::Instance().InstantiateTemplate(CoinFlyTemplate, *parent);
    } catch (const std::exception& error) {
        // Without its template the flight cannot be shown; the caller's follow-up still runs.
        LogError(std::string("top bar: no coin flight: ") + error.what());
        if (FlyEffect) {
            FlyEffect();
        }
        return;
    }
    flight->scale = Vec2{1.0f, 1.0f};
    flight->SetWorldPosition(pos);
    flight->sortingOrder = CoinFlySortingOrder;
    flight->SetAsLastSibling();
    // With no flight time the grow-in is skipped and the flight starts at full scale within this
    // call.
    if (time <= 0.0f) {
        StartFlight(NodeRef(*flight), pos, time, std::move(FlyEffect));
        return;
    }
    // The tween grows from the current scale, so the node has to start at zero.
    flight->scale = Vec2{0.0f, 0.0f};
    // The coins grow in, hold a moment, then fly.
    TweenSequence grow;
    grow.Append(*flight, step::ScaleTo(1.0f, FlyGrowSeconds))
        .AppendInterval(FlyHoldSeconds)
        .AppendCallback(
            [this, ref = NodeRef(*flight), pos, time, FlyEffect = std::move(FlyEffect)] {
                // The node is captured as a NodeRef, which StartFlight can test, because it may be
                // destroyed while the tween runs.
                StartFlight(ref, pos, time, FlyEffect);
            });
    std::move(grow).Play(GetEngine().Tweens(), *flight);
}

void HeadManager::StartFlight(NodeRef flight, Vec2 pos, float time,
                              std::function<void()> FlyEffect) {
    // The flight node is already gone, so there is nothing to fly or destroy, and FlyEffect is not
    // run.
    if (!flight) {
        return;
    }
    CoinFlyObject* coins = flight->GetComponent<CoinFlyObject>();
    if (coins == nullptr) {
        LogError("top bar: the coin flight template has no CoinFlyObject");
        // Normally the flight object removes itself after the last coin. Without that component
        // the node has to be destroyed here, or it would stay on screen.
        flight->Destroy();
        if (FlyEffect) {
            FlyEffect();
        }
        return;
    }
    // The icon's position is read now: the bar may have moved while the flight grew in.
    coins->InitFlyGoldShow(pos, CoinImage->WorldPosition(), time, std::move(FlyEffect));
}

}  // namespace lp
