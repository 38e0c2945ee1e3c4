/*
 * Closes a finished level: it books the results once, plays the closing animation and leads the
 * player on to the next scene. The old totals are shown first, then the booking changes the store,
 * and the animation reveals the new values. The words collapse into sparks, the gift meter climbs
 * by one level, and its end brings up either the next button or the gift panel. The click handlers
 * share two flags with the animations: cilcknext opens the way for one click, and leaving marks
 * that the exit has begun. Both ways out end in LeaveLevel.
 */
#include "play/LevelFinish.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "board/GridController.h"
#include "board/GridLetter.h"
#include "data/DataManager.h"
#include "data/DropKind.h"
#include "data/LanguageManager.h"
#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/CanvasBounds.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Slider.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "play/GameController.h"
#include "play/RewardSupport.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "screens/ScreenMotion.h"
#include "services/AdsController.h"

namespace lp {

namespace {

// The spark paths are given in the engine's world units of the original design: one such unit
// is a hundred canvas units.
constexpr float WorldUnit = 100.0f;
constexpr int32_t BrillianceWideFrom = 1000;

TweenManager& Tweens(const Node& node) {
    return node.GetEngine().Tweens();
}

// An existing group is reused, so that separate fades of one node work on the same alpha.
AlphaGroup& EnsureAlphaGroup(Node& node) {
    if (auto* group = node.GetComponent<AlphaGroup>()) {
        return *group;
    }
    return node.AddComponent<AlphaGroup>();
}

// Earlier listeners are removed first, so wiring a node again replaces its action instead of
// running two on one click. This also drops listeners set by other code.
void WireButton(Node& node, std::function<void()> action) {
    Button* button = node.GetComponent<Button>();
    if (button == nullptr) {
        button = &node.AddComponent<Button>();
    }
    button->RemoveAllListeners();
    button->AddListener(std::move(action));
}

// The right edge in canvas units of a node and everything under it.
float RightEdge(const Node& node) {
    const Rect bounds = CanvasBounds(node, node.LocalRect());
    float edge = bounds.x + bounds.w;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        // An inactive child is skipped with everything under it. The starting node itself is
        // measured whatever its state.
        if (node.Child(i).ActiveSelf()) {
            edge = std::max(edge, RightEdge(node.Child(i)));
        }
    }
    return edge;
}

// Where a node slides to so that nothing of it stays on the canvas: past the left edge, and at
// least the 100 units of the design.
Vec2 OffLeftEdge(const Node& node) {
    constexpr float Design = 100.0f;
    constexpr float Margin = 4.0f;
    // A right edge at 150 gives a distance of 154 and ends at -4. An edge at 40 would need 44, so
    // the minimum of 100 applies.
    const float distance = std::max(Design, RightEdge(node) + Margin);
    const Vec2 world = node.WorldPosition() - Vec2{distance, 0.0f};
    const Node* parent = node.Parent();
    // The local move steps need a position in the parent's space; a node without a parent uses the
    // world position as it is.
    return parent != nullptr ? parent->WorldToLocal(world) : world;
}

// A step that fades a node's alpha group.
TweenSequence::NodeMaker FadeGroup(float alpha, float seconds) {
    // The group is looked up or added when the sequence calls this maker, not when FadeGroup is
    // called.
    return [alpha, seconds](TweenManager& tweens, Node& node) -> Tween& {
        return FadeTo(tweens, EnsureAlphaGroup(node), alpha, seconds);
    };
}

}  // namespace

// --- Arithmetic and texts ---

int32_t GiftMeter::Start(int32_t levelnum) {
    // Level numbers count from 1, so one is taken off before the remainder. With five levels to a
    // gift, level 5 starts at 4 and level 6 at 0. C++ keeps the sign of the dividend, so level 0
    // gives -1 here and is wrapped to Levels - 1.
    const int32_t m = (levelnum - 1) % Levels;
    return m < 0 ? m + Levels : m;
}

int32_t GiftMeter::Target(int32_t levelnum) {
    int32_t m = levelnum % Levels;
    if (m < 0) {
        m += Levels;
    }
    // A multiple of Levels means a full meter, not an empty one. With five levels to a gift, level
    // 5 ends at 5 and level 7 at 2, one more than Start gives for the same level.
    return m == 0 ? Levels : m;
}

std::string GiftMeter::Label(int32_t count) {
    return std::to_string(count) + "/" + std::to_string(Levels);
}

// A larger total gets smaller type: 999 is set at size 60, 1000 at size 55.
std::string BrillianceText(int32_t total, std::string_view brillianceWord) {
    const char* size = total < BrillianceWideFrom ? "<size=60>" : "<size=55>";
    return std::string(size) + std::to_string(total) + "</size>\n" + std::string(brillianceWord);
}

std::string LevelButtonText(std::string_view levelWord, int32_t level) {
    return std::string(levelWord) + " " + std::to_string(level);
}

std::string LevelFinish::NextLevelText() const {
    // Valid only after BookFinishedLevel has set levelisOver. The number comes from levelnum,
    // which still holds the finished level, and not from the store, which has moved on by then.
    if (game.levelisOver) {
        return reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Finish_Chapter);
    }
    return LevelButtonText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Game_Level),
        game.levelnum + 1);
}

// --- Set-up ---

LevelFinish& LevelFinish::Attach(GameController& game) {
    Node& root = game.GetNode();
    // A repeated call returns the component already there and leaves the views alone.
    if (LevelFinish* existing = root.GetComponent<LevelFinish>()) {
        return *existing;
    }
    LayoutLibrary& layouts = LayoutLibrary::Instance();
    if (game.FinishPart->Find("FinishView") == nullptr) {
        layouts.InstantiateTemplate(FinishTemplate, *game.FinishPart).SetName("FinishView");
    }
    if (game.GiftPanel->Find("GiftView") == nullptr) {
        layouts.InstantiateTemplate(GiftTemplate, *game.GiftPanel).SetName("GiftView");
    }
    // BindElements looks this view up by the name EffectView, so the two names must stay the same.
    if (root.Find("EffectView") == nullptr) {
        layouts.InstantiateTemplate(EffectTemplate, root).SetName("EffectView");
    }
    return root.AddComponent<LevelFinish>(game);
}

LevelFinish::LevelFinish(GameController& owner) : game(owner) {}

// Runs its lookups once. The bound flag is set at the very end, so a call that throws part-way
// leaves it false and the next call starts again from the top; that is why the point lists are
// cleared before they are filled.
void LevelFinish::BindElements() {
    if (bound) {
        return;
    }
    Node& finish = *game.FinishPart;
    FinishPart = &finish;
    GameName = &Bind<ImageView>(finish, "GameName");
    WordObject = &Bind(finish, "WordObject");
    WordText = &Bind<Label>(finish, "WordText");
    GiftPart = &Bind(finish, "GiftPart");
    GiftSlider = &Bind<Slider>(finish, "GiftSlider");
    SliderTitle = &Bind<Label>(finish, "SliderTitle");
    SliderText = &Bind<Label>(finish, "SliderText");
    GiftImage = &Bind(finish, "GiftImage");
    NextButton = &Bind<ImageView>(finish, "NextButton");
    NextText = &Bind<Label>(finish, "NextText");
    NextEffect = &Bind(finish, "NextEffect");

    Node& effects = Bind(game.GetNode(), "EffectView");
    EffectPart = &Bind(effects, "EffectPart");
    NullPoint = &Bind(effects, "NullPoint");
    GridEffect = &Bind(effects, "GridEffect");
    Node& left = Bind(effects, "LeftPoint");
    Node& right = Bind(effects, "RightPoint");
    LeftPoint.clear();
    RightPoint.clear();
    for (size_t i = 0; i < left.ChildCount(); ++i) {
        LeftPoint.push_back(&left.Child(i));
    }
    for (size_t i = 0; i < right.ChildCount(); ++i) {
        RightPoint.push_back(&right.Child(i));
    }
    // FlySparks caps its index at size() - 1, which would wrap to a huge number for an empty list,
    // so the layout is rejected here.
    if (LeftPoint.empty() || RightPoint.empty()) {
        throw LayoutError("layout " + LayoutNameOf(effects) +
                          ": LeftPoint and RightPoint need at least one point each");
    }

    Node& gift = *game.GiftPanel;
    GiftPanel = &gift;
    GiftPanelImage = &Bind<ImageView>(gift, "GiftPanelImage");
    GiftGoldText = &Bind<Label>(gift, "GiftGoldText");
    CloseGift = &Bind(gift, "CloseGift");
    CloseMovePoint = &Bind(gift, "CloseMovePoint");
    OpenGift = &Bind(gift, "OpenGift");
    CoinText = &Bind<Label>(gift, "CoinText");
    VideoPart = &Bind(gift, "VideoPart");
    VideoButton = &Bind<ImageView>(gift, "VideoButton");
    VideoText = &Bind<Label>(gift, "VideoText");
    NoVideoText = &Bind<Label>(gift, "NoVideoText");
    NextPart = &Bind(gift, "NextPart");
    GNextButton = &Bind<ImageView>(gift, "GNextButton");
    GNextText = &Bind<Label>(gift, "GNextText");
    WireButtons();
    bound = true;
}

void LevelFinish::WireButtons() {
    WireButton(NextButton->GetNode(), [this] { OnNextButtonClick(); });
    WireButton(VideoButton->GetNode(), [this] { OnGiftVideoButtonClick(); });
    // The offer to go on without the video is a label; WireButton adds a Button to it if it has
    // none.
    WireButton(NoVideoText->GetNode(), [this] { OnGiftNoVideoButtonClick(); });
    WireButton(GNextButton->GetNode(), [this] { OnGiftNextButtonClick(); });
}

RandomSource& LevelFinish::Random() {
    return game.Random();
}

// The level id is read from the store at the time of the click, after the level end was booked.
// The finished level's number is used when there is no store.
void LevelFinish::LogSettlement(std::string_view name) {
    AnalyticsFields fields;
    fields.Set("levelId", int64_t{SceneServices::Of(GetNode()).Data != nullptr
                                      ? SceneServices::Of(GetNode()).Data->GetCurrentLevel()
                                      : game.levelnum});
    SceneServices::Of(GetNode()).LogEvent(name, std::move(fields));
}

// Reports a gain and does not pay it. The balance is read here for the remain field, so the coins
// must already be in the store when this is called.
void LevelFinish::LogCoinGain(int32_t amount, std::string_view reason) {
    AnalyticsFields fields;
    fields.Set("assetId", int64_t{static_cast<int32_t>(DropKind::Coin)});
    fields.Set("amount", int64_t{amount});
    fields.Set("remain", int64_t{SceneServices::Of(GetNode()).Data != nullptr
                                     ? SceneServices::Of(GetNode()).Data->GetCoinCount()
                                     : 0});
    fields.Set("reason", std::string(reason));
    SceneServices::Of(GetNode()).LogEvent(
        "asset:add:" + std::to_string(static_cast<int32_t>(DropKind::Coin)), std::move(fields));
}

// --- The level end ---

void LevelFinish::FinishGameEvent() {
    BindElements();
    DataManager* data = SceneServices::Of(GetNode()).Data;
    // Returning before finished is set leaves the level end open, so a later report can still
    // close it once a store exists.
    if (data == nullptr) {
        LogError("level end: no game state store");
        return;
    }
    // The board may report the end more than once (a Magic word and a trace at the same time,
    // or a reopened finished level): the results are booked once per level screen.
    if (finished) {
        LogWarning("level end: already closed; the second report is ignored");
        return;
    }
    finished = true;
    game.cilcknext = false;
    // Input is held under a reason of its own, so releasing Panel after a video does not lift it.
    // Nothing in this class releases LevelEnd.
    reward::HoldBoardInput(BoardInputReason::LevelEnd);
    // The order from here on matters. The number must be taken before the booking moves the store
    // on, ShowFinishedLevel must read the old total and words before they are replaced, and
    // NextLevelText needs the levelisOver flag that the booking sets.
    game.levelnum = data->GetCurrentLevel();

    ShowFinishedLevel(*data);
    BookFinishedLevel(*data);
    // The next level's number, or after the last level the finished text (never "Level 201").
    NextText->SetText(NextLevelText());
    // Must be set before the animation starts: AddGiftSliderValue calls it when the meter reaches
    // its target, and without it neither the next button nor the gift panel would appear.
    game.SliderEvent = [this] { SliderFull(); };
    PlayFinishAnimation();
    LogSettlementOpen(*data);
}

void LevelFinish::ShowFinishedLevel(DataManager& data) {
    const SceneServices& services = SceneServices::Of(GetNode());
    GiftSlider->SetRange(0.0f, static_cast<float>(GiftMeter::Levels));
    // The logo at its own size.
    if (services.Languages != nullptr && services.Languages->CountryData != nullptr) {
        std::string error;
        const auto& file = services.Languages->CountryData->LOGOImage;
        // A logo that cannot be loaded is logged and the level end goes on, with the view's sprite
        // left as it was.
        if (const Image* image = ImageLibrary::Instance().Load(file.string(), error)) {
            Sprite sprite;
            sprite.image = image;
            GameName->SetSprite(sprite);
            GameName->SetNativeSize();
        } else {
            LogWarning("level end: logo not shown: " + error);
        }
    }
    reward::TintWithSystemColor(NextButton);
    SliderTitle->SetText(reward::LanguageText(services, &AllTextData::Game_Reward));

    // The gift meter where this level started it, and the brilliance total before it.
    const int32_t s0 = GiftMeter::Start(game.levelnum);
    // The meter is counted in whole tenths of a level, which keeps the comparison with the target
    // free of rounding. With five levels to a gift, level 3 starts at 20, shown as 2.0 on the
    // slider.
    meterTenths = s0 * 10;
    GiftSlider->SetValueWithoutNotify(static_cast<float>(s0));
    SliderText->SetText(GiftMeter::Label(s0));
    const std::string brillianceWord =
        reward::LanguageText(services, &AllTextData::Game_BRILLIANCE);
    WordText->SetText(BrillianceText(data.GetBrillianceCount(), brillianceWord));

    // The finished level's words, kept for the collapse: the next level replaces the record.
    const CurrentLevelData& level = data.GetCurrentLevelData();
    finishedWords.clear();
    for (const WordInfo& word : level.WordsInfo) {
        std::vector<Vec2> cells;
        for (const LetterInfo& letter : word.Letters) {
            const auto [x, y] = DataManager::GetLetterPosition(letter);
            cells.push_back(Vec2{x, y});
        }
        finishedWords.push_back(std::move(cells));
    }
}

void LevelFinish::BookFinishedLevel(DataManager& data) {
    // Every result of the level (extra words forgotten, brilliance, the fifth-level gift, the
    // next level) is booked in one change; the view only shows it.
    booking = data.BookLevelEnd();
    game.levelisOver = booking.IsOver;
    // The board and the controller still point at the record, now the next level's.
    game.LevelData = &data.GetCurrentLevelData();
}

// Called after the booking, so the balances already contain the level's results and the level id
// is the store's new current level.
void LevelFinish::LogSettlementOpen(DataManager& data) {
    AnalyticsFields fields;
    fields.Set("2001", int64_t{data.GetCoinCount()});
    fields.Set("1001", int64_t{data.GetDropCount(DropKind::Refresh)});
    fields.Set("1002", int64_t{data.GetDropCount(DropKind::Magic)});
    fields.Set("1003", int64_t{data.GetDropCount(DropKind::Brush)});
    fields.Set("extraCount", int64_t{data.GetExtraCount()});
    fields.Set("levelId", int64_t{data.GetCurrentLevel()});
    SceneServices::Of(GetNode()).LogEvent("settlement:open", std::move(fields));
}

void LevelFinish::PlayFinishAnimation() {
    Tweens(game.LevelText->GetNode()).ScaleTo(game.LevelText->GetNode(), 0.0f, 0.3f);
    Tweens(game.LevelTitleText->GetNode()).ScaleTo(game.LevelTitleText->GetNode(), 0.0f, 0.3f);
    if (Node* setting = game.SettingButton.Get()) {
        EnsureAlphaGroup(*setting).SetAlpha(0.0f);
    }
    if (Node* back = game.ReturnButton.Get()) {
        // The return button slides out, and the settings button fades in where it was.
        TweenSequence swap;
        swap.Append(*back, step::LocalMoveTo(OffLeftEdge(*back), 0.3f))
            .Append(*back, step::ScaleTo(1.0f, 0.1f));
        if (Node* setting = game.SettingButton.Get()) {
            // The fade begins after the slide and the short scale step, 0.3 + 0.1 seconds in, and
            // ends at 0.8 seconds.
            swap.Append(*setting, FadeGroup(1.0f, 0.4f));
        }
        std::move(swap).Play(Tweens(*back), *back);
    }
    FadeTo(EnsureAlphaGroup(*game.BottomPart), 0.0f, 0.3f);
    if (Node* backing = game.GetNode().FindDeep("BoardBack")) {
        FadeTo(EnsureAlphaGroup(*backing), 0.0f, 0.3f);
    }
    // The hint bar pops and goes with the level's number.
    Node& hint = *game.BurshWordPart;
    PlayScaleSteps(hint, {{1.1f, 0.12f}, {0.0f, 0.24f}});

    // The views are shrunk or hidden while the finish part waits to be switched on, which the
    // collapse does half a second later. The steps below then grow them from nothing.
    WordObject->scale = Vec2{0.0f, 0.0f};
    GameName->SetAlpha(0.0f);
    Node& logo = GameName->GetNode();
    // The resting place is saved before the logo is raised by 20 units, because ShowNextButton
    // moves it back to this point. Saved afterwards, it would keep the logo 20 units too high.
    logoHome = logo.localPosition;
    logo.localPosition = logoHome + Vec2{0.0f, 20.0f};
    logo.scale = Vec2{1.0f, 1.0f};
    GiftPart->scale = Vec2{0.0f, 0.0f};
    NextButton->GetNode().SetActive(false);
    NextEffect->SetActive(false);

    // The words collapse into sparks, the brilliance total grows in, and the gift meter follows.
    const float d = ShowGridAnimation();
    LayOutViewLabels();
    TweenSequence reveal;
    // ShowGridAnimation returns at once with the time to wait, while its tweens run on. After that
    // wait the text changes to the booked total. The meter starts 0.7 + 0.6 + 0.4 + 0.2 = 1.9
    // seconds later, since the steps run one after another.
    reveal.AppendInterval(d)
        .AppendCallback([this] {
            WordText->SetText(BrillianceText(
                SceneServices::Of(GetNode()).Data != nullptr
                    ? SceneServices::Of(GetNode()).Data->GetBrillianceCount()
                    : 0,
                reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Game_BRILLIANCE)));
        })
        .Append(*WordObject, step::ScaleTo(1.05f, 0.7f, Ease::OutQuad))
        .AppendInterval(0.6f)
        .Append(*GiftPart, step::ScaleTo(1.1f, 0.4f))
        .Append(*GiftPart, step::ScaleTo(1.0f, 0.2f))
        .AppendCallback([this] {
            SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::AddSlider);
            AddGiftSliderValue();
        });
    std::move(reveal).Play(Tweens(*WordObject), *WordObject);
}

// Gathers the letters of each finished word into one point, swaps the points for sparks and sends
// those off. The return value is a fixed waiting time for the caller's next sequence; it is not
// measured from the tweens.
float LevelFinish::ShowGridAnimation() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::PassLevel);
    GridController* grid = GridController::instance;
    std::vector<NodeRef> copies;
    for (const std::vector<Vec2>& word : finishedWords) {
        Node& copy = Node::Instantiate(*NullPoint, *EffectPart);
        copy.scale = Vec2{1.0f, 1.0f};
        copy.SetActive(true);
        std::vector<GridLetter*> cells;
        Vec2 sum{0.0f, 0.0f};
        for (const Vec2& pos : word) {
            GridLetter* cell = grid != nullptr ? grid->CellAt(pos) : nullptr;
            // A position without a cell, or a board that is gone, just leaves that letter out of
            // the word's collapse.
            if (cell == nullptr) {
                continue;
            }
            cell->GetNode().sortingOrder = CellLayerPulse;
            cell->IsShowDirObject(false);
            cells.push_back(cell);
            sum += cell->GetNode().WorldPosition();
        }
        // The copy is placed at the average of its cells: letters at x 100, 200 and 300 gather at
        // 200. The check avoids a division by zero for a word without cells, whose copy stays
        // where it was created.
        if (!cells.empty()) {
            copy.SetWorldPosition(sum * (1.0f / static_cast<float>(cells.size())));
        }
        for (GridLetter* cell : cells) {
            Node& node = cell->GetNode();
            // The cell keeps its place on screen while it changes parent. The copy must already be
            // at the centre, because the move to local 0, 0 is what pulls the letters together
            // there.
            node.SetParent(copy, true);
            Tweens(node).LocalMoveTo(node, Vec2{0.0f, 0.0f}, 0.6f);
            Tweens(node).ScaleTo(node, 0.3f, 0.6f);
        }
        // The copy moves to height 0 and keeps its x, which later decides the side and the point
        // its spark flies through.
        Tweens(copy).LocalMoveTo(copy, Vec2{copy.localPosition.x, 0.0f}, 0.6f);
        copies.emplace_back(copy);
    }

    // The copies give way to sparks, which fly a little later.
    auto sparks = std::make_shared<std::vector<NodeRef>>();
    // The first callback fills the spark list and the second reads it, so both hold the same
    // vector through the shared pointer. It starts at 0.5 seconds, slightly before the 0.6-second
    // moves above end, and the sparks leave 0.6 seconds after that.
    TweenSequence collapse;
    collapse.AppendInterval(0.5f)
        .AppendCallback([this, copies, sparks] {
            FinishPart->SetActive(true);
            // The total appears here with its old value. The reveal in PlayFinishAnimation later
            // changes the text and grows it to 1.05.
            PlayScaleSteps(*WordObject, {{0.95f, 0.4f}, {0.85f, 0.3f}});
            for (const NodeRef& ref : copies) {
                Node* copy = ref.Get();
                if (copy == nullptr) {
                    continue;
                }
                // The copies keep the board's cells, which the board still lists: hidden, not
                // destroyed.
                copy->SetActive(false);
                Node& spark = Node::Instantiate(*GridEffect, *EffectPart);
                // A local position can be copied directly because the spark and the copy have the
                // same parent, EffectPart.
                spark.localPosition = copy->localPosition;
                spark.SetActive(true);
                sparks->emplace_back(spark);
            }
        })
        .AppendInterval(0.6f)
        .AppendCallback([this, sparks] { FlySparks(*sparks); });
    std::move(collapse).Play(Tweens(*EffectPart), *EffectPart);
    return GridAnimationSeconds;
}

// Has the three labels measured one after another, LabelLayoutStepSeconds apart, instead of all at
// the same moment. The returned sizes are not used.
void LevelFinish::LayOutViewLabels() {
    float at = LabelLayoutSeconds;
    for (Label* label : {WordText, SliderTitle, SliderText}) {
        GetEngine().GetScheduler().Invoke(GetNode(), "LayOutViewLabel", at,
                                          [label] { label->PreferredSize(); });
        at += LabelLayoutStepSeconds;
    }
}

void LevelFinish::FlySparks(std::vector<NodeRef> sparks) {
    RandomSource& random = Random();
    // The sparks end 0.5 * 100 = 50 canvas units above the word object's position.
    const Vec2 end = WordObject->WorldPosition() + Vec2{0.0f, 0.5f * WorldUnit};
    for (const NodeRef& ref : sparks) {
        Node* spark = ref.Get();
        if (spark == nullptr) {
            continue;
        }
        const float x = spark->localPosition.x;
        // The spark's x picks the side, with 0 counted as left, and each 100 units of distance
        // moves one point further along the list. At x = -230 this is the left point with index 2,
        // or the last one if the list is shorter.
        const std::vector<Node*>& side = x <= 0.0f ? LeftPoint : RightPoint;
        const size_t k =
            std::min(static_cast<size_t>(std::floor(std::abs(x) / 100.0f)), side.size() - 1);
        // The passing point is shifted sideways by up to 5 units, and the flight time varies too,
        // so sparks from the same area do not follow one another exactly.
        const Vec2 target =
            side[k]->WorldPosition() + Vec2{random.RangeFloat(-0.05f, 0.05f) * WorldUnit, 0.0f};
        const float duration = random.RangeFloat(1.2f, 1.5f);
        const NodeRef self = ref;
        // The path runs through the side point to the end point. The spark destroys itself on
        // arrival, reached through a NodeRef because it may already be gone by then.
        Tweens(*spark)
            .PathTo(*spark, {target, end}, duration, PathType::CatmullRom)
            .OnComplete([self] {
                if (Node* done = self.Get()) {
                    done->Destroy();
                }
            });
    }
}

// Moves the meter on by a tenth and schedules itself again until the target is reached, then hands
// over to SliderEvent and stops. The target is ten tenths above the start: with five levels to a
// gift, level 7 runs from 10 to 20.
void LevelFinish::AddGiftSliderValue() {
    const int32_t target = GiftMeter::Target(game.levelnum) * 10;
    if (meterTenths >= target) {
        if (game.SliderEvent) {
            game.SliderEvent();
        }
        return;
    }
    meterTenths = std::min(meterTenths + 1, GiftMeter::Levels * 10);
    GiftSlider->SetValue(static_cast<float>(meterTenths) / 10.0f);
    GetEngine().GetScheduler().Invoke(GetNode(), "AddGiftSliderValue", SliderStepSeconds,
                                      [this] { AddGiftSliderValue(); });
}

// Runs when the meter has reached this level's target, full or not. A multiple of Levels leads to
// the gift panel and returns early; other levels get the next button.
void LevelFinish::SliderFull() {
    const int32_t m = game.levelnum % GiftMeter::Levels;
    if (m == 0) {
        SliderText->SetText(GiftMeter::Label(GiftMeter::Levels));
        PlayScaleSteps(SliderText->GetNode(), {{1.2f, 0.2f}, {1.0f, 0.15f}},
                       [this] { ShowGiftPanel(); });
        return;
    }
    SliderText->SetText(GiftMeter::Label(m));
    const float effectScale =
        SceneServices::Of(GetNode()).Data != nullptr
            ? static_cast<float>(SceneServices::Of(GetNode()).Data->GetEffectScaleValue())
            : 1.0f;
    NextEffect->scale = Vec2{effectScale, effectScale};
    NextEffect->SetActive(false);
    Node& next = NextButton->GetNode();
    // Shrunk before it is switched on, so that it does not show at full size before the pop
    // begins.
    next.scale = Vec2{0.0f, 0.0f};
    next.SetActive(true);
    PlayScaleSteps(SliderText->GetNode(), {{1.2f, 0.5f}, {1.0f, 0.15f}});
    // Clicks on the button have no effect during this pop, because ShowNextButton sets cilcknext
    // when the steps are over.
    PlayScaleSteps(next, {{1.1f, 0.5f}, {1.0f, 0.3f}}, [this] { ShowNextButton(); });
}

void LevelFinish::ShowNextButton() {
    if (leaving) {
        return;
    }
    game.cilcknext = true;
    NextEffect->SetActive(true);
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::NextButton);
    Node& logo = GameName->GetNode();
    TweenSequence logoIn;
    // The fade and the move start together after 0.2 seconds; the move back to logoHome takes a
    // little longer than the fade.
    logoIn.AppendInterval(0.2f)
        .Append(
            logo,
            [this](TweenManager& t, Node&) -> Tween& { return FadeTo(t, *GameName, 1.0f, 0.5f); })
        .Join(logo, step::LocalMoveTo(logoHome, 0.6f));
    std::move(logoIn).Play(Tweens(logo), logo);
}

void LevelFinish::OnNextButtonClick() {
    // The flag lets one click through. It is false until the button has finished appearing and is
    // cleared by the first click, so a second tap cannot start the exit again.
    if (!game.cilcknext) {
        return;
    }
    game.cilcknext = false;
    leaving = true;
    game.WordGridPart->SetActive(false);
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    LogSettlement("settlement:click:next");
    NextEffect->SetActive(false);

    // The references are copied into the callback and checked there, since either button may be
    // gone by the time it runs.
    const NodeRef theme = game.ThemeButton;
    const NodeRef setting = game.SettingButton;
    Node& next = NextButton->GetNode();
    TweenSequence nextOut;
    nextOut.Append(next, step::ScaleTo(1.2f, 0.15f))
        .AppendCallback([theme, setting] {
            if (Node* t = theme.Get()) {
                t->SetActive(false);
            }
            if (Node* s = setting.Get()) {
                s->SetActive(false);
            }
        })
        .Append(next, step::ScaleTo(0.0f, 0.3f));
    std::move(nextOut).Play(Tweens(next), next);
    PlayScaleSteps(*GiftPart, {{1.0f, 0.2f}, {0.0f, 0.3f}});
    PlayScaleSteps(*WordObject, {{1.05f, 0.25f}, {0.0f, 0.3f}});
    // The logo rises and shrinks away; the screen leaves when it is gone.
    Node& logo = GameName->GetNode();
    // The shrinking is joined to the rise, so LeaveLevel runs when the logo's scale has reached 0,
    // about 0.35 + 0.3 seconds after the click. Leaving sits in this inner sequence because the
    // rise itself takes 0.4 seconds.
    TweenSequence shrink;
    shrink.Append(logo, step::ScaleTo(0.0f, 0.3f)).AppendCallback([this] { LeaveLevel(true); });
    TweenSequence logoOut;
    logoOut.Append(logo, step::ScaleTo(1.0f, 0.35f))
        .Append(logo,
                [](TweenManager& t, Node& n) -> Tween& {
                    // The goal is worked out from the logo's position when this maker runs, so the
                    // rise also fits a logo that has not reached its resting place.
                    return t.LocalMoveTo(n, n.localPosition + Vec2{0.0f, 80.0f}, 0.4f);
                })
        .Join(std::move(shrink));
    std::move(logoOut).Play(Tweens(logo), logo);
}

// After the last level this goes to LoadScene and skips the interstitial, even if one was asked
// for. Otherwise GameScene is loaded again, now with the level that the booking made current.
void LevelFinish::LeaveLevel(bool withInterstitial) {
    if (game.levelisOver) {
        SceneServices::Of(GetNode()).Load("LoadScene");
        return;
    }
    if (withInterstitial) {
        if (AdsController* ads = SceneServices::Of(GetNode()).Ads) {
            ads->ShowAdInterstitial(true);
        }
    }
    SceneServices::Of(GetNode()).Load("GameScene");
}

// --- The gift panel ---

void LevelFinish::ShowGiftPanel() {
    // The gift was paid with the level's results: the panel shows the balance that holds it.
    DataManager* data = SceneServices::Of(GetNode()).Data;
    GiftGoldText->SetText(std::to_string(data != nullptr ? data->GetCoinCount() : 0));
    CoinText->SetText("x" + std::to_string(GiftMeter::GiftCoins));
    reward::RefreshTopBar();

    OpenGift->SetActive(false);
    VideoPart->SetActive(false);
    NextPart->SetActive(false);
    // The closed gift starts exactly over the meter's gift image, so it seems to lift off from
    // there.
    CloseGift->SetWorldPosition(GiftImage->WorldPosition());
    CloseGift->SetActive(true);

    VideoText->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Video_DoubleButton));
    NoVideoText->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Video_NoWatch));
    GNextText->SetText(NextLevelText());
    reward::TintWithSystemColor(VideoButton);
    reward::TintWithSystemColor(GNextButton);
    // The panel takes over the level screen's background picture; without one it keeps its own.
    if (game.BackImage != nullptr) {
        GiftPanelImage->SetSprite(game.BackImage->sprite);
    }

    // The board area goes; the panel covers the screen.
    game.WordGridPart->SetActive(false);
    if (Node* backing = game.GetNode().FindDeep("BoardBack")) {
        backing->SetActive(false);
    }
    // Both offers start at scale 0, as the sequence below switches their part on before it grows
    // them.
    VideoButton->GetNode().scale = Vec2{0.0f, 0.0f};
    NoVideoText->GetNode().scale = Vec2{0.0f, 0.0f};
    GiftPanel->SetActive(true);

    // The closed gift flies up and opens; the video offer pops in, and a little later the
    // offer to go on without it.
    TweenSequence open;
    // The steps run in turn, so the offer without the video starts to grow 0.6 + 0.4 + 0.4 + 0.2 +
    // 0.7 = 2.3 seconds after the gift takes off.
    open.Append(*CloseGift, step::MoveTo(CloseMovePoint->WorldPosition(), 0.6f))
        .AppendCondition([this] { return !leaving; })
        .AppendCallback([this] {
            // From here the no-video and next handlers accept a click. The video handler does not
            // look at this flag; it checks leaving instead.
            game.cilcknext = true;
            CloseGift->SetActive(false);
            OpenGift->SetActive(true);
            VideoPart->SetActive(true);
            SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::BoxBome);
        })
        .AppendInterval(0.4f)
        .Append(VideoButton->GetNode(), step::ScaleTo(1.1f, 0.4f))
        .Append(VideoButton->GetNode(), step::ScaleTo(1.0f, 0.2f))
        .AppendInterval(0.2f + 0.5f)
        .Append(NoVideoText->GetNode(), step::ScaleTo(1.1f, 0.4f))
        .Append(NoVideoText->GetNode(), step::ScaleTo(1.0f, 0.2f));
    std::move(open).Play(Tweens(*VideoPart), *VideoPart);

    // Reports the gift that the booking already paid, so remain includes it. Adding coins here
    // would pay it twice.
    LogCoinGain(GiftMeter::GiftCoins, "settlement:levelnum5");
}

void LevelFinish::OnGiftVideoButtonClick() {
    if (leaving) {
        return;  // the screen is already on its way out
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    LogSettlement("settlement:click:video");
    AdsController* ads = SceneServices::Of(GetNode()).Ads;
    // Without ad rules the click changes nothing on the panel, and the player can still go on
    // without the video.
    if (ads == nullptr) {
        LogWarning("level gift: no ad rules in this run; nothing shown");
        return;
    }
    // The reward may arrive after this screen is gone, so the callback holds a weak reference and
    // looks it up again.
    const WeakRef<LevelFinish> self(*this);
    ads->ShowAdRewardVideo(RewardVideoKind::LevelGift, [self] {
        LevelFinish* finish = self.Get();
        // The doubled flag limits the reward to one payment per level end, however often the
        // callback runs.
        if (finish == nullptr || finish->doubled) {
            return;
        }
        finish->doubled = true;
        // The video's end gives the board nothing back: the level end still holds it.
        reward::ReleaseBoardInput(BoardInputReason::Panel);
        // The label shows the whole gift, twice GiftCoins, while the store gets just one more
        // share, because the first was paid with the booking.
        finish->CoinText->SetText("x" + std::to_string(2 * GiftMeter::GiftCoins));
        if (DataManager* data = SceneServices::Of(finish->GetNode()).Data) {
            data->AddCoinCount(GiftMeter::GiftCoins);
            finish->GiftGoldText->SetText(std::to_string(data->GetCoinCount()));
        }
        reward::RefreshTopBar();
        // The next button takes the place of the video offers, so a player who got the reward
        // leaves through OnGiftNextButtonClick.
        finish->NextPart->SetActive(true);
        finish->VideoPart->SetActive(false);
        finish->LogCoinGain(GiftMeter::GiftCoins, "settlement:click:video");
    });
}

// Uses the same one-click flag as the panel's next button, so whichever is accepted first shuts
// out the other.
void LevelFinish::OnGiftNoVideoButtonClick() {
    if (!game.cilcknext) {
        return;
    }
    game.cilcknext = false;
    LogSettlement("settlement:click:next");
    LeaveGiftPanel(false);
}

void LevelFinish::OnGiftNextButtonClick() {
    if (!game.cilcknext) {
        return;
    }
    game.cilcknext = false;
    LogSettlement("settlement:click:giftNext");
    LeaveGiftPanel(true);
}

// Sends the coins flying, then shrinks the panel's parts and leaves the level. The flag is turned
// round for LeaveLevel: after a video no interstitial is requested, without one it is.
void LevelFinish::LeaveGiftPanel(bool afterVideo) {
    leaving = true;
    // The coins and the closing sequence both finish later, so each callback checks that the
    // component still exists before using it.
    const WeakRef<LevelFinish> self(*this);
    reward::FlyCoins(OpenGift->WorldPosition(), 0.0f, [self, afterVideo] {
        LevelFinish* finish = self.Get();
        if (finish == nullptr) {
            return;
        }
        Node& gift = *finish->OpenGift;
        TweenSequence close;
        close.AppendInterval(0.1f)
            .Append(gift, step::ScaleTo(0.0f, 0.3f))
            .AppendCallback([self, afterVideo] {
                if (LevelFinish* last = self.Get()) {
                    last->LeaveLevel(!afterVideo);
                }
            });
        // The three parts start together. The gift waits 0.1 seconds and shrinks for 0.3, so it
        // ends last, and the level is left at that point.
        TweenSequence away;
        away.Append(*finish->VideoPart, step::ScaleTo(0.0f, 0.3f))
            .Join(*finish->NextPart, step::ScaleTo(0.0f, 0.3f))
            .Join(std::move(close));
        std::move(away).Play(Tweens(gift), gift);
    });
}

}  // namespace lp
