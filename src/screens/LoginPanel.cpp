/*
 * Runs the daily gift panel from opening to closing. Open finds or makes the panel, and
 * InitLoginPanelInfo resets the view and picks currentGoods. Picking a box grants the gift at once
 * through AddGoodsCount, before the animation; the video's callback grants the same amount again.
 * Collecting grants nothing more: ShowDropAnimation sends coins through HeadManager and boosters
 * through FlyBooster, and both paths meet in OverEvent, which releases the board and hides the
 * panel. isCilckGift allows one pick per opening, and markToday makes the first grant carry
 * today's mark.
 */
#include "screens/LoginPanel.h"

#include <string>
#include <utility>

#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/LayoutFields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SpriteRegistry.h"
#include "platform/Tween.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/HeadManager.h"
#include "screens/SceneServices.h"
#include "services/AdsController.h"

namespace lp {

LoginPanel* LoginPanel::instance = nullptr;

namespace {

constexpr const char* GiftsIdleTween = "logingiftsidle";
constexpr float GiftsIdleScale = 1.04f;
constexpr float GiftsIdleSeconds = 0.8f;
constexpr float DropFadeSeconds = 0.5f;
constexpr float DropFlySeconds = 1.0f;
constexpr float BackdropFadeSeconds = 0.6f;

// Where each goods kind flies and how large it lands.
struct DropTarget {
    Node* part;   // the booster button copy that slides in; null for none
    Node* point;  // the flight's end
    float scale;
};

// Registered with the layout loader before any layout is read.
const bool registered = [] {
    RegisterLoginComponentTypes();
    return true;
}();

// Old listeners are removed first, so binding the same node again still gives one action per
// click.
void OnClick(Node& node, std::function<void()> action) {
    Button* button = node.GetComponent<Button>();
    if (button == nullptr) {
        button = &node.AddComponent<Button>();
    }
    button->RemoveAllListeners();
    button->AddListener(std::move(action));
}

Sprite NamedSprite(const std::string& name) {
    const Sprite* sprite = SpriteRegistry::Instance().Find(name);
    if (sprite == nullptr) {
        LogWarning("daily reward: sprite '" + name + "' is not registered");
        return {};
    }
    return *sprite;
}

}  // namespace

void RegisterLoginComponentTypes() {
    RegisterComponentType(RandomGoodsData::TypeName, [](Node& node, FieldReader& fields) {
        // A component already on the node is filled again instead of adding a second one; the
        // clear below drops its old list.
        RandomGoodsData& data = node.GetComponent<RandomGoodsData>() != nullptr
                                    ? *node.GetComponent<RandomGoodsData>()
                                    : node.AddComponent<RandomGoodsData>();
        const Json& goods = fields.Raw("goods");
        if (!goods.is_array() || goods.empty()) {
            fields.Fail("\"goods\" must be a non-empty list of {GoodsId, GoodsNum}");
        }
        data.Goods.clear();
        for (size_t i = 0; i < goods.size(); ++i) {
            const Json& entry = goods[i];
            const std::string where = "goods[" + std::to_string(i) + "]";
            // The order of the tests matters: a const Json may be indexed by a key only once it is
            // known to be an object that has the key.
            if (!entry.is_object() || !entry.contains("GoodsId") || !entry.contains("GoodsNum") ||
                !entry["GoodsId"].is_number_integer() || !entry["GoodsNum"].is_number_integer()) {
                fields.Fail(where + " needs integer GoodsId and GoodsNum");
            }
            const int id = entry["GoodsId"].get<int>();
            const int num = entry["GoodsNum"].get<int>();
            if (DropKindName(static_cast<DropKind>(id)).empty()) {
                fields.Fail(where + ": GoodsId " + std::to_string(id) +
                            " is not 1001, 1002, 1003 or 2001");
            }
            if (num <= 0) {
                fields.Fail(where + ": GoodsNum must be at least 1");
            }
            data.Goods.push_back(GoodsInfo{static_cast<DropKind>(id), num});
        }
    });
    RegisterComponentType(LoginGoodsLight::TypeName, [](Node& node, FieldReader&) {
        if (node.GetComponent<LoginGoodsLight>() == nullptr) {
            node.AddComponent<LoginGoodsLight>();
        }
    });
}

// --- LoginGoodsLight ---

void LoginGoodsLight::Start() {
    GoodsLightRotate();
}

void LoginGoodsLight::GoodsLightRotate() {
    Node& light = GetNode();
    light.rotation = 0.0f;
    // Reduced motion: the light shines without turning.
    if (AccessSettings::ReducedMotion()) {
        return;
    }
    // Two linear half turns in a row are one linear full turn; it starts over without end.
    light.GetEngine()
        .Tweens()
        .TweenFloat(
            light, [&light] { return light.rotation; }, [&light](float r) { light.rotation = r; },
            360.0f, 2.0f * HalfTurnSeconds)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

// --- LoginPanel ---

LoginPanel& LoginPanel::Open(Node& panelParent, RandomSource* random) {
    LoginPanel* panel = nullptr;
    if (Node* existing = panelParent.Find("LoginPanel")) {
        panel = existing->GetComponent<LoginPanel>();
    }
    if (panel == nullptr) {
        Node& node = LayoutLibrary::Instance().InstantiateTemplate(TemplateName, panelParent);
        node.SetName("LoginPanel");
        panel = &node.AddComponent<LoginPanel>();
        // Awake binds too. Whichever call comes first does the work, and `bound` makes the other
        // return at once.
        panel->BindElements();
    }
    panel->random = random;
    panel->GetNode().SetAsLastSibling();
    panel->InitLoginPanelInfo();
    return *panel;
}

LoginPanel::~LoginPanel() {
    // Another panel may have become the instance since; clearing without this test would lose that
    // one.
    if (instance == this) {
        instance = nullptr;
    }
}

void LoginPanel::Awake() {
    PanelManager::Awake();
    instance = this;
    BindElements();
}

void LoginPanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

const SceneServices& LoginPanel::Services() const {
    return SceneServices::Of(GetNode());
}

TweenManager& LoginPanel::Tweens() const {
    return GetEngine().Tweens();
}

// Finds the layout's elements and records their resting positions, which are right only before the
// first animation moves a node. GiftsTrans is filled early because the sprites, homes and click
// actions follow its length.
void LoginPanel::BindElements() {
    if (bound) {
        return;
    }
    BindPanel();
    Node& root = GetNode();
    PanelPrt = &Bind(root, "PanelPrt");
    TitleText = &Bind<Label>(root, "TitleText");
    CloseButton = &Bind(root, "CloseButton");
    ChoosePart = &Bind(root, "ChoosePart");
    ChooseTipsText = &Bind<Label>(root, "ChooseTipsText");
    Node& gifts = Bind(root, "Gifts");
    // Child order gives the gift index. The list is cleared because an earlier attempt may have
    // stopped halfway.
    GiftsTrans.clear();
    for (size_t i = 0; i < gifts.ChildCount(); ++i) {
        GiftsTrans.push_back(&gifts.Child(i));
    }
    RewardPart = &Bind(root, "RewardPart");
    RewardTipsText = &Bind<Label>(root, "RewardTipsText");
    GiftImage = {&Bind<ImageView>(root, "GiftBottom"), &Bind<ImageView>(root, "GiftLid")};
    GoodsLight = &Bind(root, "GoodsLight");
    GoodsImage = &Bind<ImageView>(root, "GoodsImage");
    GoodsNumText = &Bind<Label>(root, "GoodsNumText");
    VideoPart = &Bind(root, "VideoPart");
    VideoButtonText = &Bind<Label>(root, "VideoButtonText");
    NOVideoButtonText = &Bind<Label>(root, "NOVideoButtonText");
    OKPart = &Bind(root, "OKPart");
    OKButtonText = &Bind<Label>(root, "OKButtonText");
    DropPart = &Bind(root, "DropPart");
    MoveDropImage = &Bind<ImageView>(root, "MoveDropImage");
    BrushPart = &Bind(root, "BrushPart");
    BMovePoint = &Bind(*BrushPart, "BMovePoint");
    BCoinText = &Bind<Label>(*BrushPart, "BCoinText");
    BCountText = &Bind<Label>(*BrushPart, "BCountText");
    MagicPart = &Bind(root, "MagicPart");
    MMovePoint = &Bind(*MagicPart, "MMovePoint");
    MCoinText = &Bind<Label>(*MagicPart, "MCoinText");
    MCountText = &Bind<Label>(*MagicPart, "MCountText");
    RefreshPart = &Bind(root, "RefreshPart");
    RMovePoint = &Bind(*RefreshPart, "RMovePoint");
    RCoinText = &Bind<Label>(*RefreshPart, "RCoinText");
    RCountText = &Bind<Label>(*RefreshPart, "RCountText");
    SystemImages = {&Bind<ImageView>(root, "TitleBack"), &Bind<ImageView>(root, "CloseButton"),
                    &Bind<ImageView>(root, "VideoButton"), &Bind<ImageView>(root, "OKButton")};

    // Without this component the list stays empty and InitLoginPanelInfo falls back to a default
    // GoodsInfo.
    if (const RandomGoodsData* data = root.GetComponent<RandomGoodsData>()) {
        RandomGoods = data->Goods;
    }
    Gift1Sprites.clear();
    Gift2Sprites.clear();
    for (size_t i = 0; i < GiftsTrans.size(); ++i) {
        Gift1Sprites.push_back(NamedSprite("DailyBoxBottom" + std::to_string(i)));
        Gift2Sprites.push_back(NamedSprite("DailyBoxLid" + std::to_string(i)));
    }
    // AddGoodsCount returns positions in this array, so this order and its switch must change
    // together.
    GoodsSprites = {NamedSprite("DailyGoodsCoin"), NamedSprite("DailyGoodsRefresh"),
                    NamedSprite("DailyGoodsMagic"), NamedSprite("DailyGoodsBrush")};

    giftsHome = gifts.localPosition;
    giftHomes.clear();
    for (size_t i = 0; i < GiftsTrans.size(); ++i) {
        giftHomes.push_back(GiftsTrans[i]->localPosition);
        OnClick(*GiftsTrans[i], [this, i] { OnGiftButtonClick(static_cast<int>(i)); });
    }
    boosterHomes = {RefreshPart->localPosition, MagicPart->localPosition, BrushPart->localPosition};
    if (auto* backdrop =
            PanelImage != nullptr ? PanelImage->GetNode().GetComponent<ImageView>() : nullptr) {
        // Kept because collecting fades the backdrop to 0 and the next opening has to restore it.
        backdropAlpha = backdrop->color.a;
    }
    OnClick(Bind(root, "CloseButton"), [this] { OnCloseButtonClick(); });
    OnClick(Bind(root, "VideoButton"), [this] { OnVideoButtonClick(); });
    OnClick(Bind(root, "NoVideoButton"), [this] { OnNoVideoButtonClick(); });
    OnClick(Bind(root, "OKButton"), [this] { OnOKButtonClick(); });
    // Set last, so a bind that throws leaves the panel unbound and the next call starts over.
    bound = true;
}

void LoginPanel::LogClick(std::string_view name, int boxId) const {
    AnalyticsFields fields;
    if (boxId >= 0) {
        fields.Set("boxId", int64_t{boxId});
    }
    Services().LogEvent(name, std::move(fields));
}

// Both ways out, OnCloseButtonClick and OverEvent, call this; a new way out must do so too, or the
// board stays held. Without a board there is nothing to release.
void LoginPanel::ReleaseBoardInput() const {
    // The panel's hold on the level screen's board (taken when it was opened there).
    if (GridController::instance != nullptr) {
        GridController::instance->isCanLink.Release(BoardInputReason::Panel);
    }
}

void LoginPanel::StartGiftsIdle() {
    // The row's parent node breathes, not the single boxes, so their own scale and position stay
    // free for GiftMoveAnimation. This needs at least one gift in the layout.
    Node& gifts = *GiftsTrans.front()->Parent();
    // Killing first keeps a second opening from stacking two endless tweens; the scale is reset
    // because the old one may have stopped partway.
    Tweens().KillTweens(GiftsIdleTween);
    gifts.scale = Vec2{1.0f, 1.0f};
    // Reduced motion: the gifts wait at their size instead of breathing without end.
    if (AccessSettings::ReducedMotion()) {
        return;
    }
    // From 1.0 to 1.04 in 0.8 s and back in another 0.8 s, so one breath takes 1.6 s.
    Tweens()
        .ScaleTo(gifts, GiftsIdleScale, GiftsIdleSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId(GiftsIdleTween);
}

// Puts the reused panel back to the choosing view. It undoes what the last run hid, moved, faded
// or flagged, so a new animation needs its reset here or in OverEvent.
void LoginPanel::InitLoginPanelInfo() {
    BindElements();
    PanelPrt->SetActive(true);
    ChoosePart->SetActive(true);
    CloseButton->SetActive(true);
    for (Node* part : {DropPart, RewardPart, BrushPart, MagicPart, RefreshPart}) {
        part->SetActive(false);
    }
    // What the last opening moved or faded goes back to its place.
    GiftsTrans.front()->Parent()->localPosition = giftsHome;
    for (size_t i = 0; i < GiftsTrans.size(); ++i) {
        // The tween goes before the position is set, or a move still running would carry the box
        // off again.
        Tweens().KillTweens(*GiftsTrans[i]);
        GiftsTrans[i]->localPosition = giftHomes[i];
        GiftsTrans[i]->scale = Vec2{1.0f, 1.0f};
        GiftsTrans[i]->SetActive(true);
    }
    if (auto* backdrop = PanelImage->GetNode().GetComponent<ImageView>()) {
        backdrop->SetAlpha(backdropAlpha);
    }
    isCilckGift = false;
    isHaveCoin = false;
    // Passed along with the first grant and then cleared by AddGoodsCount, so a doubled gift does
    // not mark the day twice.
    markToday = true;

    const Color system = ColorManager::Current().GetCurrentSystemColor();
    for (ImageView* image : SystemImages) {
        // The tint changes, but the transparency the image had is kept.
        const float alpha = image->color.a;
        image->color = system;
        image->color.a = alpha;
    }
    if (const LanguageManager* languages = Services().Languages;
        languages != nullptr && languages->CountryData != nullptr) {
        const AllTextData& texts = languages->CountryData->TextData;
        TitleText->SetText(texts.Daily_Title);
        ChooseTipsText->SetText(texts.Daily_ChooseTips);
        RewardTipsText->SetText(texts.Daily_GiftTips);
        VideoButtonText->SetText(texts.Daily_Double);
        NOVideoButtonText->SetText(texts.Daily_NoVideo);
        OKButtonText->SetText(texts.Daily_GetGift);
    }
    InitDropText();
    ShowPanelEvent();
    StartGiftsIdle();

    DataManager* data = Services().Data;
    // The once-only flag is spent now that the panel really shows.
    if (data != nullptr) {
        data->GetGameIsShowReward();
    }
    // Without a store the level counts as 1, which gives the fixed first gift.
    const int32_t level = data != nullptr ? data->GetCurrentLevel() : 1;
    if (RandomGoods.empty()) {
        currentGoods = GoodsInfo{};
    } else if (level <= FixedGoodsLevels || random == nullptr) {
        currentGoods = RandomGoods.front();
    } else {
        // Reached from level 11 on with a random source. The result is used as an index, so for
        // four entries it must lie in 0 to 3.
        currentGoods = RandomGoods[static_cast<size_t>(
            random->Range(0, static_cast<int32_t>(RandomGoods.size())))];
    }
}

// A booster shows either its owned count or its price, never both: with 3 owned the badge shows 3,
// with 0 the price appears. Without a store, owned is 0 and the prices show. FlyBooster calls this
// again once the item has landed.
void LoginPanel::InitDropText() {
    const DataManager* data = Services().Data;
    const struct {
        DropKind kind;
        Label* count;
        Label* coin;
    } boosters[] = {{DropKind::Refresh, RCountText, RCoinText},
                    {DropKind::Magic, MCountText, MCoinText},
                    {DropKind::Brush, BCountText, BCoinText}};
    for (const auto& booster : boosters) {
        const int32_t owned = data != nullptr ? data->GetDropCount(booster.kind) : 0;
        // The count sits on a badge; the badge goes with it.
        Node& countNode = booster.count->GetNode();
        Node& shown = countNode.Parent() != nullptr ? *countNode.Parent() : countNode;
        shown.SetActive(owned >= 1);
        booster.coin->GetNode().SetActive(owned < 1);
        if (owned >= 1) {
            booster.count->SetText(std::to_string(owned));
        } else {
            booster.coin->SetText(std::to_string(DataManager::GetDropPrice(booster.kind)));
        }
    }
}

int LoginPanel::AddGoodsCount(const GoodsInfo& goods) {
    DataManager* data = Services().Data;
    // The index is both the sprite to show and the choice of balance to read for `remain`; -1
    // marks an unknown kind.
    int index = 0;
    int32_t remain = 0;
    switch (goods.GoodsId) {
        case DropKind::Refresh:
            index = 1;
            break;
        case DropKind::Magic:
            index = 2;
            break;
        case DropKind::Brush:
            index = 3;
            break;
        case DropKind::Coin:
            break;
        default:
            index = -1;
            break;
    }
    if (data != nullptr) {
        // Called even for an unknown kind, so today's mark is still passed on. The balance is read
        // after the grant, so `remain` includes the new goods.
        data->GrantDailyGoods(goods, markToday);
        markToday = false;
        if (index > 0) {
            remain = data->GetDropCount(goods.GoodsId);
        } else if (index == 0) {
            remain = data->GetCoinCount();
        }
    }
    if (index == 0) {
        isHaveCoin = true;
    }
    const int32_t id = static_cast<int32_t>(goods.GoodsId);
    AnalyticsFields fields;
    fields.Set("assetId", int64_t{id});
    fields.Set("amount", int64_t{goods.GoodsNum});
    fields.Set("remain", int64_t{remain});
    fields.Set("reason", "good:add");
    Services().LogEvent("asset:add:" + std::to_string(id), std::move(fields));
    // An unknown kind becomes 0, so the caller can use the result as an index into GoodsSprites.
    return index < 0 ? 0 : index;
}

void LoginPanel::OnGiftButtonClick(int index) {
    // The flag blocks a second pick during the animation, and OnCloseButtonClick tests it too.
    if (isCilckGift || index < 0 || static_cast<size_t>(index) >= GiftsTrans.size()) {
        return;
    }
    isCilckGift = true;
    LogClick("loginreward:click:close", index);
    Services().Sound().PlayAudioEffect(AudioEffect::Button);
    // Today's mark and the grant are one store transaction (AddGoodsCount's first grant).
    const int sprite = AddGoodsCount(currentGoods);
    GoodsImage->SetSprite(GoodsSprites[static_cast<size_t>(sprite)]);
    MoveDropImage->SetSprite(GoodsSprites[static_cast<size_t>(sprite)]);
    GoodsNumText->SetText("x" + std::to_string(currentGoods.GoodsNum));
    // OKPart stays hidden until a video has doubled the gift; VideoPart offers the choice until
    // then.
    OKPart->SetActive(false);
    CloseButton->SetActive(false);
    VideoPart->SetActive(true);
    GiftImage[0]->SetSprite(Gift1Sprites[static_cast<size_t>(index)]);
    GiftImage[1]->SetSprite(Gift2Sprites[static_cast<size_t>(index)]);
    GiftMoveAnimation(index);
}

void LoginPanel::GiftMoveAnimation(int index) {
    // The row returns to scale 1 when the breathing stops; otherwise the picked box could stay up
    // to 4 % too large.
    Tweens().KillTweens(GiftsIdleTween);
    Node& gifts = *GiftsTrans.front()->Parent();
    gifts.scale = Vec2{1.0f, 1.0f};
    for (size_t i = 0; i < GiftsTrans.size(); ++i) {
        GiftsTrans[i]->SetActive(static_cast<int>(i) == index);
    }
    Node& box = *GiftsTrans[static_cast<size_t>(index)];
    box.scale = Vec2{1.0f, 1.0f};
    // The tween may end after the panel is gone, so its callback holds a weak reference and tests
    // it.
    WeakRef<LoginPanel> self(*this);
    // The picked box moves to where GiftBottom stands in the reward view, so after 0.5 s the
    // opened box replaces the closed one in the same place.
    Tweens()
        .MoveTo(box, GiftImage[0]->GetNode().WorldPosition(), BoxMoveSeconds)
        .OnComplete([self] {
            LoginPanel* panel = self.Get();
            if (panel == nullptr) {
                return;
            }
            panel->Services().Sound().PlayAudioEffect(AudioEffect::BoxBome);
            panel->ChoosePart->SetActive(false);
            panel->RewardPart->SetActive(true);
        });
}

void LoginPanel::OnVideoButtonClick() {
    LogClick("loginreward:click:video");
    AdsController* ads = Services().Ads;
    if (ads == nullptr) {
        LogDebug("daily reward: no ad rules this run; no video");
        return;
    }
    WeakRef<LoginPanel> self(*this);
    ads->ShowAdRewardVideo(RewardVideoKind::DayReward, [self] {
        LoginPanel* panel = self.Get();
        // VideoPart is also the guard: doubling and collecting both hide it, so a late or repeated
        // callback grants nothing.
        if (panel == nullptr || !panel->VideoPart->ActiveSelf()) {
            return;  // the panel went, or this opening was already doubled
        }
        // A gift of 50 shows x100 while currentGoods stays at 50; the second grant of 50 makes up
        // the 100.
        panel->GoodsNumText->SetText("x" + std::to_string(2 * panel->currentGoods.GoodsNum));
        panel->AddGoodsCount(panel->currentGoods);
        panel->VideoPart->SetActive(false);
        panel->OKPart->SetActive(true);
    });
}

// The gift was granted when the box was picked; this and OnOKButtonClick just start its flight.
void LoginPanel::OnNoVideoButtonClick() {
    LogClick("loginreward:click:Collecte");
    ShowDropAnimation();
}

void LoginPanel::OnOKButtonClick() {
    LogClick("loginreward:click:ok");
    ShowDropAnimation();
}

void LoginPanel::OnCloseButtonClick() {
    // After a pick the way out is through the collect buttons. Closing before it grants nothing
    // and passes on no mark for today.
    if (isCilckGift) {
        return;
    }
    ReleaseBoardInput();
    LogClick("loginreward:click:close");
    Services().Sound().PlayAudioEffect(AudioEffect::DialogOut);
    Tweens().KillTweens(GiftsIdleTween);
    HidePanel();
}

// Coins and boosters part ways here. Both paths must end in OverEvent, or the board stays held and
// the panel open.
void LoginPanel::ShowDropAnimation() {
    // The collect buttons go with the first press, so the item flies once.
    VideoPart->SetActive(false);
    OKPart->SetActive(false);
    Services().Sound().PlayAudioEffect(AudioEffect::DialogOut);
    ImageView* backdrop = PanelImage->GetNode().GetComponent<ImageView>();
    WeakRef<LoginPanel> self(*this);
    if (currentGoods.GoodsId == DropKind::Coin) {
        PanelPrt->SetActive(false);
        isHaveCoin = true;
        if (backdrop != nullptr) {
            FadeTo(Tweens(), *backdrop, 0.0f, BackdropFadeSeconds);
        }
        // Handed to the coin effect, or called at once when there is no HeadManager, so the panel
        // finishes either way.
        const auto over = [self] {
            if (LoginPanel* panel = self.Get()) {
                panel->OverEvent();
            }
        };
        if (HeadManager::instance != nullptr) {
            HeadManager::instance->ShowCoinFlyEffect(GoodsImage->GetNode().WorldPosition(), 0.0f,
                                                     over);
        } else {
            over();
        }
        return;
    }
    // Stays in force for a kind outside the switch: the item flies to BMovePoint at full size and
    // no part slides in.
    DropTarget target{nullptr, BMovePoint, 1.0f};
    switch (currentGoods.GoodsId) {
        case DropKind::Refresh:
            target = {RefreshPart, RMovePoint, 0.7f};
            break;
        case DropKind::Magic:
            target = {MagicPart, MMovePoint, 0.8f};
            break;
        case DropKind::Brush:
            target = {BrushPart, BMovePoint, 0.9f};
            break;
        default:
            break;
    }
    Node& item = MoveDropImage->GetNode();
    // The last flight left this image transparent, scaled and elsewhere. It is made opaque and
    // laid exactly over GoodsImage before it is shown, so it takes over without a jump.
    MoveDropImage->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    item.SetWorldPosition(GoodsImage->GetNode().WorldPosition());
    item.scale = GoodsImage->GetNode().scale;
    item.SetActive(true);
    DropPart->SetActive(true);
    if (target.part != nullptr) {
        // Home is read before the part is moved 200 units away. The slide lasts 0.5 s, like the
        // fade below; a longer one would have FlyBooster read an end point that is still moving.
        const Vec2 home = target.part->localPosition;
        target.part->localPosition = home - Vec2{0.0f, BoosterSlide};
        target.part->SetActive(true);
        Tweens().LocalMoveTo(*target.part, home, BoxMoveSeconds);
    }
    // The flight starts once this fade is done. `target` is captured by value because this
    // function has returned by then.
    FadeTo(Tweens(), *PanelImage, 0.0f, DropFadeSeconds).OnComplete([self, target] {
        if (LoginPanel* panel = self.Get()) {
            panel->PanelPrt->SetActive(false);
            panel->FlyBooster(target.part, target.point, target.scale);
        }
    });
}

// Append starts a step after those before it, Join starts it together with the last one. Scale and
// move share 1 s, the item fades in 0.5 s and the backdrop in 0.6 s, 2.1 s in all. The callbacks
// use `this` directly, so the sequence must not outlive the panel; it is played on the panel's own
// node.
void LoginPanel::FlyBooster(Node* part, Node* point, float scale) {
    // The booster copy flies to its place in the bar and fades; its part slides away, the
    // backdrop fades, and the panel is over.
    Node& item = MoveDropImage->GetNode();
    TweenSequence fly;
    fly.Append(item, step::ScaleTo(scale, DropFlySeconds))
        .Join(item, step::MoveTo(point->WorldPosition(), DropFlySeconds))
        .AppendCallback([this] { InitDropText(); })  // the copy's label shows the new count
        .Append(item,
                [this](TweenManager& t, Node&) -> Tween& {
                    return FadeTo(t, *MoveDropImage, 0.0f, DropFadeSeconds);
                })
        .AppendCallback([this, part] {
            // The sequence does not wait for a tween started in a callback. This slide's 0.5 s fit
            // inside the backdrop's 0.6 s, after which OverEvent puts the part back.
            if (part != nullptr) {
                Tweens().LocalMoveTo(*part, part->localPosition - Vec2{0.0f, BoosterSlide},
                                     BoxMoveSeconds);
            }
        })
        .AppendCondition([this] {
            // The next step needs the backdrop image. Without one the panel ends here, and false
            // keeps the later steps, with their own OverEvent, from running.
            if (PanelImage->GetNode().GetComponent<ImageView>() == nullptr) {
                OverEvent();
                return false;
            }
            return true;
        })
        .Append(PanelImage->GetNode(),
                [](TweenManager& t, Node& backdrop) -> Tween& {
                    return FadeTo(t, *backdrop.GetComponent<ImageView>(), 0.0f,
                                  BackdropFadeSeconds);
                })
        .AppendCallback([this] { OverEvent(); });
    std::move(fly).Play(Tweens(), GetNode());
}

// Common end of the coin and booster paths. The parts must be back at their saved homes before the
// next opening, because ShowDropAnimation takes a part's current position as its home.
void LoginPanel::OverEvent() {
    ReleaseBoardInput();
    if (HeadManager::instance != nullptr) {
        HeadManager::instance->InitHeadInfo(false);
    }
    // Set for a coin gift; a booster ends without this sound.
    if (isHaveCoin) {
        Services().Sound().PlayAudioEffect(AudioEffect::GetCoin);
    }
    // The booster copies go back to their places for the next opening.
    RefreshPart->localPosition = boosterHomes[0];
    MagicPart->localPosition = boosterHomes[1];
    BrushPart->localPosition = boosterHomes[2];
    HidePanel();
}

}  // namespace lp
