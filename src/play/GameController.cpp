/*
 * Runs the level screen around the letter board: it fills the labels and booster buttons, plays
 * the entry sequence and turns traced words into bookings, flags and animations. Awake binds the
 * elements and Start sets the resting state; the entry then passes through ShowEnterGameAnimation,
 * PlayGameAnimation and BottomPartAnimation, whose end gives the board its input back and opens a
 * tutorial step, gift or rating prompt chosen by level number. A trace is drawn by ShowLinkWord
 * and judged by CheckWordFinish, which tries it as a level word, then as a bonus word, and
 * otherwise rejects it. These paths share LevelData, ComboNum, the used colours and the link bar.
 * Progress is booked through DataManager before the matching view changes are made.
 */
#include "play/GameController.h"

#include <algorithm>
#include <chrono>

#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "data/DataManager.h"
#include "data/DropKind.h"
#include "data/LanguageManager.h"
#include "platform/AlphaGroup.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Bind.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "play/LevelFinish.h"
#include "play/NewThemeNotice.h"
#include "play/RewardSupport.h"
#include "screens/AccessLook.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/SceneServices.h"
#include "screens/ThemeLook.h"

namespace lp {

GameController* GameController::instance = nullptr;

namespace {

// How far left of its home the combo banner starts before it slides in.
constexpr float BannerSlide = 720.0f;
// How far below its home the bottom part waits during the entry; BottomPartAnimation brings it
// back up.
constexpr float BottomSlide = 250.0f;
// Coins for a bonus word that fills the meter. The same constant goes into the booking and the
// analytics event, so the two amounts agree.
constexpr int32_t ExtraFullCoins = 25;

// Null when there is no language manager or it has no country data yet; Text turns that into an
// empty string, so labels go blank instead of failing.
const AllTextData* Texts(const SceneServices& services) {
    if (services.Languages == nullptr || services.Languages->CountryData == nullptr) {
        return nullptr;
    }
    return &services.Languages->CountryData->TextData;
}

// The member pointer selects the field, so one helper serves each AllTextData string.
std::string Text(const SceneServices& services, std::string AllTextData::*member) {
    const AllTextData* texts = Texts(services);
    return texts == nullptr ? std::string() : texts->*member;
}

// Counts UTF-16 units, not bytes. An accented letter such as "é" takes two bytes in UTF-8 but
// counts as one here, so on its own it does not pass RejectWord's two-letter test.
size_t LetterCount(const std::string& word) {
    return ToUtf16(word).size();
}

TweenManager& Tweens(const Node& node) {
    return node.GetEngine().Tweens();
}

// An AlphaGroup wins over an ImageView on the same node. A node with neither is left as it is.
void SetAlphaOf(Node& node, float alpha) {
    if (auto* group = node.GetComponent<AlphaGroup>()) {
        group->SetAlpha(alpha);
    } else if (auto* image = node.GetComponent<ImageView>()) {
        image->SetAlpha(alpha);
    }
}

// Picks its target in the same order as SetAlphaOf. A node with nothing to fade still yields a
// tween of the same duration, so sequences built on it keep their timing.
Tween& FadeNode(Node& node, float alpha, float duration) {
    if (auto* group = node.GetComponent<AlphaGroup>()) {
        return FadeTo(*group, alpha, duration);
    }
    if (auto* image = node.GetComponent<ImageView>()) {
        return FadeTo(*image, alpha, duration);
    }
    return Tweens(node).Hold(node, duration);
}

// A callback step that hides the node when it is still there.
std::function<void()> Deactivate(Node& node) {
    // Captures a NodeRef and not the reference, because the callback runs later, when the node may
    // already have been destroyed.
    return [ref = NodeRef(node)] {
        if (Node* live = ref.Get()) {
            live->SetActive(false);
        }
    };
}

// Takes the colour but keeps the image's own alpha, which the fades control. The alpha of the
// colour passed in is ignored.
void SetTint(Node& node, Color color) {
    if (auto* image = node.GetComponent<ImageView>()) {
        const float alpha = image->color.a;
        image->color = color;
        image->color.a = alpha;
    }
}

}  // namespace

GameController::GameController(GameServices value) : services(value) {}

GameController::~GameController() {
    // Clears the pointer only if it still names this object; if another screen has registered
    // itself in the meantime, its registration must survive.
    if (instance == this) {
        instance = nullptr;
    }
}

// A DataManager handed to the constructor wins over the scene's. With neither, this throws, so
// callers can use the reference without a null check.
DataManager& GameController::Data() const {
    DataManager* data =
        services.Data != nullptr ? services.Data : SceneServices::Of(GetNode()).Data;
    if (data == nullptr) {
        throw std::logic_error("GameController: no DataManager");
    }
    return *data;
}

// Without a handed source, a generator is seeded from the clock on first use and then kept, so
// later draws continue one sequence instead of reseeding.
RandomSource& GameController::Random() {
    if (services.Random != nullptr) {
        return *services.Random;
    }
    if (!ownRandom) {
        ownRandom = std::make_unique<SeededRandom>(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    return *ownRandom;
}

// A handed analytics object replaces the scene's logger and does not add to it, so an event goes
// out by one route.
void GameController::LogEvent(std::string_view name, AnalyticsFields fields) {
    if (services.Analytics != nullptr) {
        services.Analytics->LogEvent(name, std::move(fields));
    } else {
        SceneServices::Of(GetNode()).LogEvent(name, std::move(fields));
    }
}

void GameController::LogLevelEvent(std::string_view name) {
    AnalyticsFields fields;
    fields.Set("levelId", int64_t{Data().GetCurrentLevel()});
    LogEvent(name, std::move(fields));
}

ColorManager& GameController::Theme() const {
    ColorManager* handed = SceneServices::Of(GetNode()).Colors;
    return handed != nullptr ? *handed : ColorManager::Current();
}

void GameController::HoldBoardInput(BoardInputReason reason) {
    reward::HoldBoardInput(reason);
}

void GameController::ReleaseBoardInput(BoardInputReason reason) {
    reward::ReleaseBoardInput(reason);
}

void GameController::RefreshHead() {
    // The top bar comes with its own screen part; its refresh is the scene services' hook.
    if (SceneServices::Of(GetNode()).InitHeadManager) {
        SceneServices::Of(GetNode()).InitHeadManager(*this);
    }
}

// --- Creation and binding ---

void GameController::Awake() {
    instance = this;
    SceneBase::Instance = this;
    BindElements();
    RegisterTipDump();
}

// Gives up the registration when the node is destroyed, which can come before the destructor; the
// check there then finds nothing left to clear.
void GameController::OnDestroy() {
    SceneBase::OnDestroy();
    if (instance == this) {
        instance = nullptr;
    }
}

// Awake and Start both call this; the bound flag makes the second call do nothing. That matters
// for the home positions read at the end: a later run could take a half-animated position for
// home. The flag is set last, so a run cut short by an exception does not count as done.
void GameController::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindSceneBase(root);
    LevelText = &Bind<Label>(root, "LevelText");
    LevelTitleText = &Bind<Label>(root, "LevelTitleText");
    TitleBack = &Bind(root, "TitleBack");
    WordGridPart = &Bind(root, "WordGridPart");
    GuidePart = &Bind(root, "GuidePart");
    ThemePanel = &Bind(root, "ThemePanel");
    ThemeImage = &Bind<ImageView>(root, "ThemeImage");
    ThemeEffect = &Bind(root, "ThemeEffect");
    ThemeTips = &Bind(root, "ThemeTips");
    ThemeTipsText = &Bind<Label>(root, "ThemeTipsText");
    LinkWordPart = &Bind(root, "LinkWordPart");
    LinkWordText = &Bind<Label>(root, "LinkWordText");
    ComboObject = &Bind(root, "ComboObject");
    ComboText = &Bind<Label>(root, "ComboText");
    LeftEffect = &Bind(root, "LeftEffect");
    BurshWordPart = &Bind(root, "BurshWordPart");
    BurshWordText = &Bind<Label>(root, "BurshWordText");
    BurshBackMask = &Bind(root, "BurshBackMask");
    BurshImage = &Bind(root, "BurshImage");
    BottomPart = &Bind(root, "BottomPart");
    Node& buttons = Bind(root, "BottomButtons");
    BottomButtons.clear();
    // The order here fixes the indices used elsewhere: 0 extra, 1 video, 2 brush, 3 magic, 4
    // refresh. InitDropPartInfo, ShowEntryStep and PlayExtraValueAnimation use these numbers
    // directly, so a new button must go at the end or they must change too.
    for (const char* name :
         {"ExtraButton", "VideoButton", "BurshButton", "MagicButton", "RefreshButton"}) {
        BottomButtons.push_back(&Bind<ImageView>(buttons, name));
    }
    RefreshFree = &Bind<Label>(root, "RefreshFree");
    RefreshGold = &Bind<Label>(root, "RefreshGold");
    RefreshCount = &Bind<Label>(root, "RefreshCount");
    MagicFree = &Bind<Label>(root, "MagicFree");
    MagicGold = &Bind<Label>(root, "MagicGold");
    MagicCount = &Bind<Label>(root, "MagicCount");
    BurshFree = &Bind<Label>(root, "BurshFree");
    BurshGold = &Bind<Label>(root, "BurshGold");
    BurshCount = &Bind<Label>(root, "BurshCount");
    MagicEffect = &Bind(root, "MagicEffect");
    ExtraText = &Bind<Label>(root, "ExtraText");
    ExtraImage = &Bind<ImageView>(root, "ExtraImage");
    ExtraFullEffect = &Bind(root, "ExtraFullEffect");
    GoldPanel = &Bind(root, "GoldPanel");
    FinishPart = &Bind(root, "FinishPart");
    GiftPanel = &Bind(root, "GiftPanel");
    BindBottomButtons();
    // Resting positions are taken before anything moves. Animations start from and return to these
    // values, so one that is interrupted cannot shift the element for the next.
    linkWordHome = LinkWordPart->localPosition;
    comboHome = ComboObject->localPosition;
    bottomHome = BottomPart->localPosition;
    bound = true;
}

// --- Start sequence ---

void GameController::Start() {
    // Has an effect only if Awake has not bound the elements yet; everything below dereferences
    // them.
    BindElements();
    ThemePanel->SetActive(false);
    FinishPart->SetActive(false);
    GiftPanel->SetActive(false);
    WordGridPart->SetActive(true);
    MagicEffect->SetActive(false);
    LinkWordPart->SetActive(false);
    BurshWordPart->SetActive(false);
    ExtraFullEffect->SetActive(false);
    GuidePart->SetActive(false);
    GoldPanel->SetActive(false);
    LevelTitleText->GetNode().SetActive(true);

    // The order counts: InitLevelDateInfo loads LevelData and the used colours, and
    // RefreshLinkColor needs those to choose a colour that is still free.
    InitSceneShow();
    InitLevelDateInfo();
    InitDropPartInfo();
    RefreshLinkColor();

    // The board builds its cells when it first runs; make sure they exist before the
    // letter-show starts in this same frame.
    if (GridController* grid = GridController::instance; grid != nullptr) {
        if (grid->GridLetters.empty()) {
            grid->OnBoardActive();
        }
        for (GridLetter* cell : grid->GridLetters) {
            cell->SetLetterNormal();
        }
    }
    // A level whose words were all found before (the game was closed during its level end) is
    // reported finished by the board while it is set up: the level end takes the screen over,
    // and the entry animation would undo its moves and give the board input back.
    if (GetNode().GetComponent<LevelFinish>() == nullptr) {
        ShowEnterGameAnimation();
    }
    if (SceneServices::Of(GetNode()).ShowBanner) {
        SceneServices::Of(GetNode()).ShowBanner();
    }

    DataManager& data = Data();
    AnalyticsFields fields;
    fields.Set("2001", int64_t{data.GetCoinCount()});
    fields.Set("1001", int64_t{data.GetDropCount(DropKind::Refresh)});
    fields.Set("1002", int64_t{data.GetDropCount(DropKind::Magic)});
    fields.Set("1003", int64_t{data.GetDropCount(DropKind::Brush)});
    fields.Set("levelId", int64_t{data.GetCurrentLevel()});
    LogEvent("level:open", std::move(fields));
}

void GameController::InitSceneShow() {
    ApplyContrastColors(GetNode());
    RefreshHead();
    const Color system = Theme().GetCurrentSystemColor();
    for (ImageView* button : BottomButtons) {
        // The buttons take the theme's colour but keep their own alpha.
        const float alpha = button->color.a;
        button->color = system;
        button->color.a = alpha;
    }
    ApplyThemeBackground(*BackImage);
}

void GameController::InitLevelDateInfo() {
    DataManager& data = Data();
    // Points at data this screen does not own. CheckWordFinish fetches the pointer again before it
    // judges a word.
    LevelData = &data.GetCurrentLevelData();
    LevelText->SetText(Text(SceneServices::Of(GetNode()), &AllTextData::Game_Level) + " " +
                       std::to_string(LevelData->LevelId));
    LevelTitleText->SetText(LevelData->LevelInfo && LevelData->LevelInfo->LevelTitle
                                ? *LevelData->LevelInfo->LevelTitle
                                : std::string());
    // Sized after SetText, since the preferred size depends on the text.
    LevelTitleText->GetNode().size = LevelTitleText->PreferredSize();
    const std::string freeText = Text(SceneServices::Of(GetNode()), &AllTextData::Guide_DropFree);
    RefreshFree->SetText(freeText);
    MagicFree->SetText(freeText);
    BurshFree->SetText(freeText);

    // The soft backing behind the board follows the grid's shape.
    if (Node* backing = GetNode().FindDeep("BoardBack");
        backing != nullptr && LevelData->GridSizeX > 0 && LevelData->GridSizeY > 0) {
        // The longer side of the grid shares 600 units, which keeps the cells square. A grid of 4
        // by 6 gets cells of 100 and a backing of 440 by 640, the extra 40 being the margin.
        const float cell =
            600.0f / static_cast<float>(std::max(LevelData->GridSizeX, LevelData->GridSizeY));
        backing->size = Vec2{cell * static_cast<float>(LevelData->GridSizeX) + 40.0f,
                             cell * static_cast<float>(LevelData->GridSizeY) + 40.0f};
    }

    // Colours and combo continue from the saved level, so a level that is reopened goes on where
    // it stood.
    UsedColorIndex = LevelData->LinkColor;
    ComboNum = LevelData->CombomNum;

    // Works out whether the hint word has been found already; BottomPartAnimation shows the hint
    // bar only when it has not. Just the found word is converted to upper case, so HintWord has to
    // be stored in upper case to match.
    if (LevelData->HintWord && !LevelData->HintWord->empty()) {
        lastIsFinish = false;
        for (const std::string& found : LevelData->FinalWords) {
            if (ToUpperUtf8(found) == *LevelData->HintWord) {
                lastIsFinish = true;
            }
        }
    }
    InitExtraInfo();
}

// The label shows the size of the bonus-word list, while the bar shows the separate extra count as
// a share of the full count: 3 of 10 fills it to 0.3. A full count of 0 gives an empty bar instead
// of a division by zero.
void GameController::InitExtraInfo() {
    DataManager& data = Data();
    ExtraText->SetText(std::to_string(data.GetExtraWordList().size()));
    const int32_t full = data.ExtraFullCount;
    ExtraImage->SetFillAmount(
        full > 0 ? static_cast<float>(data.GetExtraCount()) / static_cast<float>(full) : 0.0f);
}

// Rebuilds the booster row from the current stock, so it can be called again whenever the stock
// changes.
void GameController::InitDropPartInfo() {
    RefreshHead();
    DataManager& data = Data();
    const int32_t level = data.GetCurrentLevel();
    struct Booster {
        DropKind kind;
        size_t button;
        int32_t fromLevel;
        Label* free;
        Label* count;
        Label* gold;
    };
    // Each row holds the booster, its index in BottomButtons, the first level that offers it and
    // its labels. At level 6, for example, Refresh is filled in while Magic (from 7) and Brush
    // (from 10) are hidden.
    const Booster boosters[] = {
        {DropKind::Refresh, 4, 5, RefreshFree, RefreshCount, RefreshGold},
        {DropKind::Magic, 3, 7, MagicFree, MagicCount, MagicGold},
        {DropKind::Brush, 2, 10, BurshFree, BurshCount, BurshGold},
    };
    for (const Booster& booster : boosters) {
        Node& button = BottomButtons[booster.button]->GetNode();
        if (level < booster.fromLevel) {
            button.SetActive(false);
            continue;
        }
        if (booster.kind == DropKind::Refresh) {
            button.SetActive(true);
        }
        booster.free->GetNode().SetActive(false);
        const int32_t owned = data.GetDropCount(booster.kind);
        // Count and price exclude each other: with 3 owned the count reads "3" and the price is
        // hidden; with none owned the price shows instead.
        booster.count->GetNode().SetActive(owned >= 1);
        booster.gold->GetNode().SetActive(owned <= 0);
        if (owned >= 1) {
            booster.count->SetText(std::to_string(owned));
        } else {
            booster.gold->SetText(std::to_string(DataManager::GetDropPrice(booster.kind)));
        }
    }
}

// --- Entry sequence ---

void GameController::ShowEnterGameAnimation() {
    // The title band is active but transparent from here on, so that PlayGameAnimation can fade it
    // in.
    if (auto* back = TitleBack->GetComponent<ImageView>()) {
        back->color = Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
    TitleBack->SetActive(true);
    LevelTitleText->GetNode().SetActive(false);

    BottomPart->localPosition = bottomHome - Vec2{0.0f, BottomSlide};
    if (Node* back = ReturnButton.Get()) {
        // Home is read from the button's current position, so this must run while the button is at
        // rest. With home at x = 40 it starts at -60 and slides back; a second call during the
        // slide would take a point on the way for home.
        const Vec2 home = back->localPosition;
        back->localPosition = home - Vec2{100.0f, 0.0f};
        Tweens(*back).LocalMoveTo(*back, home, 0.3f);
    }
    if (Node* theme = ThemeButton.Get()) {
        theme->scale = Vec2{0.0f, 0.0f};
        Tweens(*theme).ScaleTo(*theme, 1.0f, 0.3f);
    }
    Sprite icon;
    if (Theme().GetIsAddNewTheme(icon)) {
        // The entry pauses while the notice is up and its callback resumes it. The callback goes
        // through instance and not this, because the screen may be gone by the time it runs.
        ShowNewThemeNotice(*this, icon, [] {
            if (GameController::instance != nullptr) {
                GameController::instance->PlayGameAnimation();
            }
        });
        return;
    }
    PlayGameAnimation();
}

void GameController::PlayGameAnimation() {
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::EnterGame);
    if (GridController::instance != nullptr) {
        GridController::instance->SetGridPosition();
    }

    Node& title = LevelTitleText->GetNode();
    title.SetActive(true);
    // Read before the title is moved to the origin; the last step of the sequence brings it back
    // here.
    const Vec2 home = title.localPosition;
    title.localPosition = Vec2{0.0f, 0.0f};
    const float width = LevelTitleText->PreferredSize().x;
    // Scales the title to a width of 640, but by no more than 1.55. A width of 500 gives 1.28; a
    // width of 300 would give 2.13 and is capped. An empty title has width 0 and takes the cap,
    // which avoids the division.
    const float target = width > 0.0f ? std::min(640.0f / width, 1.55f) : 1.55f;
    title.scale = Vec2{1.0f, 1.0f};

    Node& back = *TitleBack;
    // Runs on its own beside the sequence below, so the band appears while the title is still
    // growing.
    FadeNode(back, 1.0f, 0.3f);
    // The title grows, settles a little, its band opens to full height, then the title shrinks
    // back home while the band fades out.
    TweenSequence fade;
    // A sequence of its own, so the band is hidden as soon as its 0.2 second fade ends and does
    // not wait for the title's 0.5 second shrink.
    fade.Append(back, [](TweenManager&, Node& b) -> Tween& { return FadeNode(b, 0.0f, 0.2f); })
        .AppendCallback(Deactivate(back));
    TweenSequence entry;
    entry.Append(title, step::ScaleTo(target, 0.36f))
        .Append(title, step::ScaleTo(target - 0.08f, 0.12f))
        .Append(back,
                [](TweenManager& t, Node& b) -> Tween& {
                    // Passes the band's own x scale back in, so only its height changes.
                    return t.ScaleTo(b, Vec2{b.scale.x, 1.0f}, 0.3f);
                })
        .Append(title, step::ScaleTo(1.0f, 0.5f))
        .Join(title, step::LocalMoveTo(home, 0.5f))
        .Join(std::move(fade));
    std::move(entry).Play(Tweens(title), title);
}

// Ends the entry. Everything after the slide sits in its completion callback, so the hint bar, the
// panels and the board input wait until the bottom part is home.
void GameController::BottomPartAnimation() {
    Tweens(*BottomPart).LocalMoveTo(*BottomPart, bottomHome, 0.2f).OnComplete([this] {
        // The hint bar takes the place of the level title. BurshWord keeps the word on show;
        // AcceptLevelWord compares against it to know when the hint is used up, and then brings
        // the title back.
        if (!lastIsFinish && LevelData != nullptr && LevelData->HintWord) {
            BurshWord = *LevelData->HintWord;
            BurshWordText->SetText(BurshWord);
            SizeHintBar();
            LevelTitleText->GetNode().SetActive(false);
            BurshWordPart->SetActive(true);
        }
        DataManager& data = Data();
        const int32_t level = data.GetCurrentLevel();
        data.hasEnteredScreen = true;
        // True at levels 15, 30 and so on; the first test is needed because 0 % 15 is also 0. This
        // branch returns before ShowEntryStep, which loses no step, as none of the levels in its
        // table is a multiple of 15.
        if (level > 0 && level % 15 == 0) {
            // The entry is over; the rating panel, when it opens, holds the board in turn. The
            // level's once-only flag is spent only when the prompt really shows.
            if (OpenRatePanel && data.IsRateGameDue(level)) {
                // The panel's hold is taken before the entry's is released, so the board is held
                // throughout the change. If no panel opens, the hold is given back below, since
                // there is then no panel to end it.
                HoldBoardInput(BoardInputReason::Panel);
                ReleaseBoardInput(BoardInputReason::Entry);
                if (OpenRatePanel()) {
                    // Called for its effect on the once-only flag; the result is not needed.
                    // IsRateGameDue above asks without spending it.
                    data.GetIsRateGame(level);
                } else {
                    ReleaseBoardInput(BoardInputReason::Panel);
                }
            } else {
                ReleaseBoardInput(BoardInputReason::Entry);
            }
            return;
        }
        ReleaseBoardInput(BoardInputReason::Entry);
        ShowEntryStep(level);
        data.isEnterGame = true;
    });
}

// At most one row matches a level; for other levels nothing opens and isGuide keeps its value. The
// number of words already found is passed along, so a reopened level resumes at the right step.
void GameController::ShowEntryStep(int32_t level) {
    // What opens when the entry of a level ends: the tutorial's steps and the daily gift.
    struct EntryStep {
        int32_t level;
        // A plain function pointer: the lambdas capture nothing and receive the controller as a
        // parameter, which lets the table be static constexpr.
        void (*show)(GameController& game, size_t found);
    };
    // Level 1 goes by words found: 0 starts the first word's step, 1 the second's, 2 shows the
    // third step, and from 3 on the guide is off. Level 4 has a step only while no word has been
    // found.
    static constexpr EntryStep Steps[] = {
        {1,
         [](GameController& game, size_t found) {
             if (found == 0) {
                 game.isGuide = game.StartWordStep("L1W1", 0);
             } else if (found == 1) {
                 game.isGuide = game.StartWordStep("L1W2", 1);
             } else if (found == 2 && game.ShowGuideStep) {
                 game.isGuide = true;
                 game.ShowGuideStep("L1W3", nullptr);
             } else {
                 game.isGuide = false;
             }
         }},
        {2, [](GameController& game, size_t) { game.ShowOnceOnlyStep("L2", "level2guideisshow"); }},
        {4, [](GameController& game,
               size_t found) { game.isGuide = found == 0 && game.StartWordStep("L4W1", 0); }},
        {5,
         [](GameController& game, size_t) {
             game.ShowBoosterStep(DropKind::Refresh, 4, *game.RefreshFree, *game.RefreshCount,
                                  "L5Refresh");
         }},
        {7,
         [](GameController& game, size_t) {
             game.ShowBoosterStep(DropKind::Magic, 3, *game.MagicFree, *game.MagicCount, "L7Magic");
         }},
        {9, [](GameController& game, size_t) { game.ShowDailyRewardStep(); }},
        {10,
         [](GameController& game, size_t) {
             game.ShowBoosterStep(DropKind::Brush, 2, *game.BurshFree, *game.BurshCount,
                                  "L10Brush");
         }},
    };
    const size_t found = LevelData != nullptr ? LevelData->FinalWords.size() : 0;
    for (const EntryStep& step : Steps) {
        if (step.level == level) {
            step.show(*this, found);
            return;
        }
    }
}

// The flag is stored only once the hook and the preferences are known to exist, so a step that
// cannot be shown is not used up. Without preferences the step is skipped, as there would be no
// record of it.
void GameController::ShowOnceOnlyStep(std::string_view step, const char* shownKey) {
    PreferenceStore* prefs = SceneServices::Of(GetNode()).Prefs;
    if (ShowGuideStep && prefs != nullptr && prefs->GetInt(shownKey, 0) == 0) {
        prefs->SetInt(shownKey, 1);
        isGuide = true;
        ShowGuideStep(step, nullptr);
    }
}

void GameController::ShowBoosterStep(DropKind kind, size_t button, Label& free, Label& count,
                                     std::string_view step) {
    // The hook is tested first, so GetDropIsGuide is not called when there is nothing to show the
    // step with.
    if (!ShowGuideStep || !Data().GetDropIsGuide(kind)) {
        return;
    }
    isGuide = true;
    BottomButtons[button]->GetNode().sortingOrder = 8;
    // During the step the free label stands in for the count; the next InitDropPartInfo switches
    // them back.
    free.GetNode().SetActive(true);
    count.GetNode().SetActive(false);
    ShowGuideStep(step, nullptr);
}

void GameController::ShowDailyRewardStep() {
    // The once-only flag is spent by the panel when it really shows.
    DataManager& data = Data();
    const bool shown = data.HasShownReward();
    const bool taken = data.GetTodayIsRewarded();
    if (!shown && !taken && SceneServices::Of(GetNode()).OpenDailyReward && PanelParent) {
        // The board is held before the panel opens, and the hold stays on when this method
        // returns.
        HoldBoardInput(BoardInputReason::Panel);
        SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
        SceneServices::Of(GetNode()).OpenDailyReward(*PanelParent.Get());
    }
}

void GameController::ThemeImageRotate() {
    Node& image = ThemeImage->GetNode();
    // Reduced motion: the new theme's icon shows upright, without the endless spin.
    if (AccessSettings::ReducedMotion()) {
        image.rotation = 0.0f;
        return;
    }
    // Two half turns of 0.1 seconds each, five turns a second. The loop ends at 360 degrees, which
    // looks the same as 0, so the restart does not show.
    TweenSequence spin;
    spin.Append(image, step::RotateTo(180.0f, 0.1f))
        .Append(image, step::RotateTo(360.0f, 0.1f))
        .Loop();
    std::move(spin).Play(Tweens(image), image);
}

// --- Traced word ---

void GameController::SetBarWord(const std::string& upperWord) {
    LinkWordText->SetText(upperWord);
    // The bar is as wide as its text plus 50, so the width must be read after SetText.
    LinkWordPart->size.x = LinkWordText->PreferredSize().x + 50.0f;
    SetTint(*LinkWordPart, CurrentColor);
}

// Receives the whole trace so far and rebuilds the word from it instead of appending, so a trace
// that has become shorter is shown correctly too.
void GameController::ShowLinkWord(const SharedLinkLetters& letters, bool isStart) {
    if (!letters || letters->empty()) {
        return;
    }
    SceneServices::Of(GetNode()).Sound().PlayLetterEffect(static_cast<int>(letters->size()));
    traceWord.clear();
    for (GridLetter* cell : *letters) {
        if (isStart) {
            cell->normalLink = false;
        } else {
            // True for cells that were already in the previous call's trace. After C and A,
            // reaching T gives true, true, false; at the start of a trace each cell gets false.
            cell->normalLink = lastLetters && std::find(lastLetters->begin(), lastLetters->end(),
                                                        cell) != lastLetters->end();
        }
        cell->SetLetterLinked();
        traceWord += cell->Letter;
    }
    // A new trace may start while the bar still plays the last word's animation.
    Tweens(*LinkWordPart).KillTweens(*LinkWordPart);
    // Killing the tweens leaves the bar wherever they had got to: shifted by the shake, enlarged
    // by the pop, part faded or already hidden. Position, scale, visibility and alpha are
    // therefore all restored here.
    LinkWordPart->localPosition = linkWordHome;
    LinkWordPart->scale = Vec2{1.0f, 1.0f};
    SetBarWord(traceUpper.Upper(traceWord));
    LinkWordPart->SetActive(true);
    SetAlphaOf(*LinkWordPart, 1.0f);
    // Kept for the comparison in the next call. That relies on each step bringing its own list; a
    // shared list grown in place would match itself and mark each cell as old.
    lastLetters = letters;
}

namespace {

// Converts the listed words only, so the word passed in must already be in upper case.
bool HasWord(const std::vector<std::string>& words, const std::string& upper) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return ToUpperUtf8(word) == upper; });
}

}  // namespace

// Returns true only for a level word found for the first time. A new bonus word also returns false
// and is reported through flags, so a caller has to read both. The flags are reset first, so
// nothing carries over from the last word.
bool GameController::CheckWordFinish(const TracedWord& trace, LinkWordFlags& flags) {
    flags = LinkWordFlags{};
    LevelData = &Data().GetCurrentLevelData();
    SetBarWord(trace.UpperWord);
    const bool inLevel =
        LevelData->LevelInfo && HasWord(LevelData->LevelInfo->LevelWords, trace.UpperWord);
    // Level words are checked before bonus words, so a word of the level is not booked as a bonus
    // word.
    if (inLevel && !HasWord(LevelData->FinalWords, trace.UpperWord)) {
        AcceptLevelWord(trace, flags);
        return true;
    }
    // A repeated level word does not reach RejectWord, so it leaves the combo alone.
    if (inLevel) {
        // Found before: the bar shows it as right, the judgement is "wrong".
        ShowLinkPartRight();
        LogLevelEvent("level:word:wrong");
        return false;
    }
    bool isFinished = false;
    // When nothing is booked, isFinished still tells whether the word counts as a bonus word found
    // earlier, and RejectWord chooses its animation by that.
    if (AcceptExtraWord(trace, flags, isFinished)) {
        return false;
    }
    flags.isExtraed = isFinished;
    RejectWord(trace, isFinished);
    return false;
}

void GameController::AcceptLevelWord(const TracedWord& trace, LinkWordFlags& flags) {
    ShowLinkPartRight();
    LogLevelEvent("level:word:right");
    const std::string& upper = trace.UpperWord;
    // Both answers are worked out before the booking and before the fields they compare are
    // cleared below.
    const bool endsMagic = !MagicWord.empty() && MagicWord == upper;
    const bool endsHint = BurshWordPart->ActiveSelf() && LevelData->HintWord &&
                          *LevelData->HintWord == BurshWord && upper == BurshWord;
    // Booking: the word, its colour, the combo and the boosters it ends, saved as one change.
    ComboNum += 1;
    flags.finishgame = Data().BookFinalWord(trace.Word, ColorIndex, ComboNum, endsMagic, endsHint);
    // Mirrors the colour just booked in the screen's own list, so that RefreshLinkColor does not
    // pick it again while others are free.
    UsedColorIndex.push_back(ColorIndex);
    if (endsMagic) {
        MagicWordnum = 0;
        MagicWord.clear();
    }
    // View: the combo banner (which logs its combo), the hint bar it ends, the tutorial part.
    flags.finishcombo = ShowComboPart();
    if (endsHint) {
        BurshWord.clear();
        BurshWordPart->SetActive(false);
        LevelTitleText->GetNode().SetActive(true);
    }
    GuidePart->SetActive(false);
}

bool GameController::AcceptExtraWord(const TracedWord& trace, LinkWordFlags& flags,
                                     bool& isFinished) {
    DataManager& data = Data();
    bool isFull = false;
    // A new bonus word and the meter it may fill (with its coins) are saved as one change.
    if (!data.BookExtraWord(trace.Word, ExtraFullCoins, isFinished, isFull)) {
        return false;
    }
    ShowLinkPartRight();
    flags.isExtra = true;
    flags.isExtraFull = isFull;
    // Logged after the booking, so "remain" already includes the new coins: a player with 100 is
    // reported with 125.
    if (isFull) {
        AnalyticsFields fields;
        fields.Set("assetId", int64_t{static_cast<int32_t>(DropKind::Coin)});
        fields.Set("amount", int64_t{ExtraFullCoins});
        fields.Set("remain", int64_t{data.GetCoinCount()});
        fields.Set("reason", "level:word:extra");
        LogEvent("asset:add:" + std::to_string(static_cast<int32_t>(DropKind::Coin)),
                 std::move(fields));
    }
    return true;
}

void GameController::RejectWord(const TracedWord& trace, bool isExtraed) {
    // A bonus word found before gets the right-word pop and a bump of the meter, yet it goes
    // through the combo rule below like any other rejected word.
    if (isExtraed) {
        ShowLinkPartRight();
        ExtraFinishedAnimation();
    } else {
        ShowLinkPartWrong();
    }
    // A wrong word of two or more letters breaks the combo, and the break is saved.
    if (LetterCount(trace.Word) >= 2) {
        // Starting at -2, the next right word raises the combo to -1, which shows no banner, and
        // the one after that to 0, which shows the first. After a break it thus takes two right
        // words to bring the banner back.
        ComboNum = -2;
        Data().SetCombomNum(ComboNum);
    }
    LogLevelEvent("level:word:wrong");
}

// --- Colours ---

void GameController::RefreshLinkColor() {
    // Picks a random link colour that this level has not used yet. With no colours in the theme
    // the index falls back to 0 and CurrentColor keeps its value.
    const auto& colors = Theme().LinkColors;
    const int32_t n = static_cast<int32_t>(colors.size());
    if (n <= 0) {
        ColorIndex = 0;
        return;
    }
    const auto used = [this](int32_t index) {
        return std::find(UsedColorIndex.begin(), UsedColorIndex.end(), index) !=
               UsedColorIndex.end();
    };
    bool all = true;
    for (int32_t i = 0; i < n && all; ++i) {
        all = used(i);
    }
    // Once all colours are used the list starts afresh. Without this the loop below would find no
    // free index and never end.
    if (all) {
        UsedColorIndex.clear();
    }
    int32_t pick = Random().Range(0, n);
    // Draws again until the index is free: with three colours and 0 and 2 used, it ends on 1.
    while (used(pick)) {
        pick = Random().Range(0, n);
    }
    ColorIndex = pick;
    CurrentColor = GetLinkColor(ColorIndex);
}

// Falls back to the theme's first colour for an index outside its list, as a saved index may be
// when themes differ in length, and to a default Color when the list is empty.
Color GameController::GetLinkColor(int32_t index) const {
    const auto& colors = Theme().LinkColors;
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) {
        return colors.empty() ? Color{} : colors.front();
    }
    return colors[static_cast<size_t>(index)];
}

Color GameController::GetCurrentWordColor() const {
    return GetLinkColor(ColorIndex);
}

// Word colours are a separate list from link colours. A theme without any uses its link colour at
// the same index.
Color GameController::GetWordColor(int32_t index) const {
    const auto& colors = Theme().WordColors;
    if (colors.empty()) {
        return GetLinkColor(index);
    }
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) {
        return colors.front();
    }
    return colors[static_cast<size_t>(index)];
}

// --- Bar and banner animations ---

void GameController::ShowLinkPartRight() {
    Node& bar = *LinkWordPart;
    Tweens(bar).KillTweens(bar);
    TweenSequence fade;
    fade.Append(bar, [](TweenManager&, Node& n) -> Tween& { return FadeNode(n, 0.0f, 0.2f); })
        .AppendCallback(Deactivate(bar));
    // The bar grows for 0.15 seconds, then shrinks while it fades. The fade takes 0.2 seconds
    // against the shrink's 0.15, so the bar is hidden after about 0.35 seconds.
    TweenSequence pop;
    pop.Append(bar, step::ScaleTo(1.2f, 0.15f))
        .Append(bar, step::ScaleTo(1.0f, 0.15f))
        .Join(std::move(fade));
    std::move(pop).Play(Tweens(bar), bar);
}

void GameController::ShowLinkPartWrong() {
    Node& bar = *LinkWordPart;
    Tweens(bar).KillTweens(bar);
    // A killed animation may have left the bar off centre, so it goes home before the swings,
    // which are measured from there.
    bar.localPosition = linkWordHome;
    const Vec2 home = linkWordHome;
    // Reduced motion: the bar holds still for the shake's length, then goes as it would.
    const Vec2 swing{AccessSettings::ReducedMotion() ? 0.0f : 10.0f, 0.0f};
    TweenSequence shake;
    shake.Append(bar, step::LocalMoveTo(home + swing, 0.05f))
        .Append(bar, step::LocalMoveTo(home - swing, 0.1f))
        .Append(bar, step::LocalMoveTo(home, 0.05f))
        .AppendCallback(Deactivate(bar));
    std::move(shake).Play(Tweens(bar), bar);
}

bool GameController::ShowComboPart() {
    // Below 0 the combo is still recovering from a wrong word, so nothing is logged or shown. The
    // result tells AcceptLevelWord whether a banner is playing.
    if (ComboNum < 0) {
        return false;
    }
    DataManager& data = Data();
    AnalyticsFields fields;
    fields.Set("levelId", int64_t{data.GetCurrentLevel()});
    // ComboNum counts from 0, so the first combo is logged as 1.
    fields.Set("comboNum", int64_t{ComboNum + 1});
    LogEvent("level:word:combo", std::move(fields));

    LeftEffect->SetActive(false);
    std::string info;
    // Also fills info, which becomes the banner's text.
    const Color color = Theme().GetCombomColor(ComboNum, info);
    Node& banner = *ComboObject;
    Tweens(banner).KillTweens(banner);
    SetTint(banner, color);
    // The previous showing ended with a fade to 0, and SetTint keeps the alpha, so it has to be
    // restored explicitly.
    SetAlphaOf(banner, 1.0f);
    ComboText->SetText(ToUpperUtf8(info));
    banner.localPosition = comboHome - Vec2{BannerSlide, 0.0f};
    banner.SetActive(true);
    const Vec2 home = comboHome;
    TweenSequence show;
    // Slides in for 0.3 seconds, brings the height to full scale over 0.5 and fades for 0.3, so
    // the banner is gone after 1.1 seconds. If its height is already at full scale, the middle
    // step simply keeps it readable.
    show.Append(banner, step::LocalMoveTo(home, 0.3f))
        .Append(banner,
                [](TweenManager& t, Node& n) -> Tween& {
                    return t.ScaleTo(n, Vec2{n.scale.x, 1.0f}, 0.5f);
                })
        .Append(banner, [](TweenManager&, Node& n) -> Tween& { return FadeNode(n, 0.0f, 0.3f); })
        .AppendCallback([this, home] {
            ComboObject->localPosition = home;
            HideComboPart();
        });
    std::move(show).Play(Tweens(banner), banner);
    return true;
}

void GameController::HideComboPart() {
    ComboObject->SetActive(false);
}

// --- Extra-word meter ---

void GameController::ExtraFinishedAnimation() {
    // Animates the parent of the fill image, so the fill moves together with what surrounds it.
    Node* meter = ExtraImage->GetNode().Parent();
    if (meter == nullptr) {
        return;
    }
    TweenSequence bump;
    bump.Append(*meter, step::ScaleTo(1.1f, 0.12f)).Append(*meter, step::ScaleTo(1.0f, 0.12f));
    std::move(bump).Play(Tweens(*meter), *meter);
}

void GameController::ExtraButtonMove() {
    Node* meter = ExtraImage->GetNode().Parent();
    if (meter == nullptr) {
        return;
    }
    // Taken from the current position, so the meter should be at rest when this is called; the hop
    // itself lasts 0.06 seconds.
    const Vec2 home = meter->localPosition;
    TweenSequence hop;
    hop.Append(*meter, step::LocalMoveTo(home + Vec2{0.0f, 20.0f}, 0.03f))
        .Append(*meter, step::LocalMoveTo(home, 0.03f));
    std::move(hop).Play(Tweens(*meter), *meter);
}

void GameController::PlayExtraValueAnimation(bool isFull) {
    DataManager& data = Data();
    const float full = static_cast<float>(data.ExtraFullCount);
    const float f = full > 0.0f ? static_cast<float>(data.GetExtraCount()) / full : 0.0f;
    // A share of 0 is animated as a full bar, so the word that completes the meter is seen to fill
    // it; InitExtraInfo in the callback then sets the real value. With 4 of 10 the bar just runs
    // to 0.4.
    FillTo(*ExtraImage, f <= 0.0f ? 1.0f : f, 0.2f).OnComplete([this, isFull] {
        if (isFull) {
            ExtraFullEffect->SetActive(false);
            InitExtraInfo();
            // The coin flight to the top bar comes with the top bar; the coins are already
            // added, so the bar's refresh shows them.
            RefreshHead();
            return;
        }
        InitExtraInfo();
        // The hook is tested before GetExtraIsGuide, as in ShowBoosterStep. A word that fills the
        // meter returns above and does not open this step.
        if (ShowGuideStep && Data().GetExtraIsGuide()) {
            isGuide = true;
            ShowGuideStep("Extra", nullptr);
            BottomButtons[0]->GetNode().sortingOrder = 8;
        }
    });
}

// --- Level end ---

void GameController::FinishGameEvent() {
    // Hands the level end to a LevelFinish component on this screen. Start looks for that
    // component to know that the level end has taken over and the entry must not play.
    LevelFinish::Attach(*this).FinishGameEvent();
}

}  // namespace lp
