/*
 * Provides what screens have in common: bound buttons, a tip box and a check for the player having
 * been away. Awake binds the elements, then Start hides the tip and starts the away check, which
 * keeps rescheduling itself. ShowTips and HideTips share the one tip node and one stored callback.
 * Screens whose HasOwnSteps is true skip the work in Awake and Start and must do what they need of
 * it themselves.
 */
#include "screens/SceneBase.h"

#include <utility>

#include "platform/Bind.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PreferenceStore.h"
#include "platform/SpriteRegistry.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

constexpr const char* LeaveCountKey = "enablenum";

// Prefers the engine's wall clock, so time follows whatever clock the engine was given; the system
// clock serves a node that has no engine.
std::chrono::system_clock::time_point WallNow(const Node& node) {
    if (Engine* engine = node.FindEngine()) {
        return engine->Wall().Now();
    }
    return std::chrono::system_clock::now();
}

// The tip pop-up for a screen whose layout has none: a dark pill with white text, drawn above
// everything else.
Node& MakeTipsObject(Node& root) {
    Node& tips = root.CreateChild("TipsObject");
    tips.localPosition = Vec2{0.0f, 120.0f};
    tips.size = Vec2{560.0f, 110.0f};
    tips.sortingOrder = 1000;
    auto& back = tips.AddComponent<ImageView>();
    if (const Sprite* pill = SpriteRegistry::Instance().Find("LookPill")) {
        back.sprite = *pill;
    }
    back.color = Color{0.12f, 0.12f, 0.2f, 0.88f};
    // Lets presses pass through the pill to the controls beneath it.
    back.raycastTarget = false;
    Node& text = tips.CreateChild("TipsText");
    text.size = Vec2{520.0f, 100.0f};
    auto& label = text.AddComponent<Label>();
    label.SetFontSize(34.0f);
    label.SetAlign(TextAlign::Center);
    label.MutableStyle().maxWidth = 500.0f;
    label.SetColor(Look::LightText);
    // Starts hidden, since binding happens before there is any tip to show.
    tips.SetActive(false);
    return tips;
}

}  // namespace

SceneBase* SceneBase::Instance = nullptr;

SceneBase::~SceneBase() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void SceneBase::BindSceneBase(Node& root) {
    BackImage = &Bind<ImageView>(root, "BackImage");
    SettingButton = &Bind(root, "SettingButton");
    ReturnButton = &Bind(root, "ReturnButton");
    ThemeButton = &Bind(root, "ThemeButton");
    PanelParent = &Bind(root, "PanelParent");
    // The search covers the whole tree, so a tip box placed deep in a layout is used rather than
    // doubled. TipsText is bound below whichever node results, so both kinds need a child of that
    // name.
    Node* tips = root.FindDeep("TipsObject");
    if (tips == nullptr) {
        tips = &MakeTipsObject(root);
    }
    TipsObject = tips;
    TipsText = &Bind<Label>(*tips, "TipsText");
    // Every screen's tip is readable by the automation, the level screen's too.
    RegisterTipDump();
}

void SceneBase::RegisterTipDump() {
    DumpSources* dump = SceneServices::Of(GetNode()).Dump;
    if (dump == nullptr) {
        return;
    }
    dump->Set(
        "tip",
        [this]() -> Json {
            // Null means no tip is showing, which differs from a tip with empty text.
            if (!IsTipShown()) {
                return nullptr;
            }
            return ShownTip();
        },
        &GetNode());
}

void SceneBase::Awake() {
    if (!HasOwnSteps()) {
        Instance = this;
        BindSceneBase(GetNode());
    }
}

void SceneBase::Start() {
    if (!HasOwnSteps()) {
        // Must be cleared before HideTips, which would otherwise call it although no tip has
        // ended.
        TipsEvent = nullptr;
        HideTips();
        // Set just before the first check so that its gap is close to zero: that call only arms
        // the timer and never counts as an absence.
        lasttime = WallNow(GetNode());
        CheckIsLeave();
    }
}

void SceneBase::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

bool SceneBase::IsTipShown() const {
    return TipsObject && TipsObject->ActiveSelf();
}

std::string SceneBase::ShownTip() const {
    return IsTipShown() && TipsText != nullptr ? TipsText->PlainText() : std::string();
}

void SceneBase::ShowTips(std::string_view tips, std::function<void()> OverEvent) {
    if (!TipsObject || TipsText == nullptr) {
        return;
    }
    TipsText->SetText(tips);
    // Last among its siblings means drawn in front of them; HideTips moves it back to first.
    TipsObject->SetAsLastSibling();
    TipsObject->SetActive(true);
    // There is one slot for the callback, so a new tip replaces the earlier tip's callback, also
    // when none is given.
    TipsEvent = std::move(OverEvent);
    // Each tip schedules its own hide; a second tip does not move the first one's.
    GetEngine().GetScheduler().Invoke(GetNode(), "HideTips", TipsSeconds, [this] { HideTips(); });
}

void SceneBase::HideTips() {
    if (TipsObject) {
        TipsObject->SetActive(false);
        TipsObject->SetAsFirstSibling();
    }
    if (TipsEvent) {
        TipsEvent();
    }
}

void SceneBase::CheckIsLeave() {
    const auto now = WallNow(GetNode());
    // The check re-arms itself on game time, so a running game reaches it a frame or so after
    // the period; only a longer gap on the wall clock means the game was away.
    if (now - lasttime > std::chrono::duration<double>(LeaveCheckSeconds + LeaveSlackSeconds)) {
        const SceneServices& services = SceneServices::Of(GetNode());
        PreferenceStore* prefs = services.Prefs;
        if (prefs != nullptr) {
            // The count starts at 1 and is stored across runs. Absences at counts 1, 2 and 3 only
            // advance it, the one at 4 requests an interstitial, then 8, 12 and so on. It advances
            // even when no request function is set, but not without a preference store.
            const int64_t count = prefs->GetInt(LeaveCountKey, 1);
            if (count % 4 == 0 && services.RequestInterstitial) {
                services.RequestInterstitial();
            }
            prefs->SetInt(LeaveCountKey, count + 1);
        }
    }
    // Updated on every check, long gap or not, so each comparison covers only the time since the
    // previous check.
    lasttime = now;
    GetEngine().GetScheduler().Invoke(GetNode(), "CheckIsLeave", LeaveCheckSeconds,
                                      [this] { CheckIsLeave(); });
}

}  // namespace lp
