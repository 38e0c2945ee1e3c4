// The level screen's booster panel (Refresh, Magic, Brush), its free-coin and bonus-word buttons
// and its own return button.
#include <algorithm>
#include <string>

#include "board/GridController.h"
#include "board/LinkController.h"
#include "data/DataManager.h"
#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/LayoutError.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/UiTweens.h"
#include "play/ExtraWordPanel.h"
#include "play/FreeGoldPanel.h"
#include "play/GameController.h"
#include "play/RewardSupport.h"
#include "screens/AudioManager.h"
#include "screens/HeadManager.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

// Indices into BottomButtons.
constexpr size_t ExtraButtonIndex = 0;
constexpr size_t VideoButtonIndex = 1;
constexpr size_t BrushButtonIndex = 2;
constexpr size_t MagicButtonIndex = 3;
constexpr size_t RefreshButtonIndex = 4;
// A button the tutorial raised to 8 goes back to this draw order when its step is released.
constexpr int ButtonSortingOrder = 4;

// The Magic flight: to the cell, the reveal, a hold, the follow-up, then input back.
constexpr float MagicFlightSeconds = 0.5f;
constexpr float MagicRevealHoldSeconds = 0.2f;
constexpr float MagicSettleSeconds = 0.4f;
constexpr float MagicFinishDelay = 0.5f;
// The hint bar: a hold, the brush stroke, a hold.
constexpr float BrushWaitSeconds = 0.3f;
constexpr float BrushStrokeSeconds = 0.5f;
constexpr float BrushHoldSeconds = 0.5f;
// The return button's leave animation.
constexpr float ReturnPopSeconds = 0.12f;
constexpr float ReturnShrinkSeconds = 0.24f;
constexpr float ReturnOutSeconds = 0.3f;

TweenManager& Tweens(const Node& node) {
    return node.GetEngine().Tweens();
}

Scheduler& Schedule(const Node& node) {
    return node.GetEngine().GetScheduler();
}

// The first entry of the level's words (authored order) that is not found yet, from index
// `from` on; -1 when every one from there is found.
int FirstUnfoundWord(const CurrentLevelData& level, size_t from) {
    if (!level.LevelInfo) {
        return -1;
    }
    const std::vector<std::string>& words = level.LevelInfo->LevelWords;
    for (size_t i = from; i < words.size(); ++i) {
        const std::string upper = ToUpperUtf8(words[i]);
        const bool found =
            std::any_of(level.FinalWords.begin(), level.FinalWords.end(),
                        [&](const std::string& final) { return ToUpperUtf8(final) == upper; });
        if (!found) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const WordInfo* PlacedWord(const CurrentLevelData& level, const std::string& upperWord) {
    for (const WordInfo& word : level.WordsInfo) {
        if (word.Word && ToUpperUtf8(*word.Word) == upperWord) {
            return &word;
        }
    }
    return nullptr;
}

void OnPress(ImageView* image, std::function<void()> action) {
    if (image == nullptr) {
        return;
    }
    Button* button = image->GetNode().GetComponent<Button>();
    if (button == nullptr) {
        button = &image->GetNode().AddComponent<Button>();
    }
    button->AddListener(std::move(action));
}

}  // namespace

void GameController::BindBottomButtons() {
    OnPress(BottomButtons[ExtraButtonIndex], [this] { OnExtraButtonClick(); });
    OnPress(BottomButtons[VideoButtonIndex], [this] { OnVideoButtonClick(); });
    OnPress(BottomButtons[BrushButtonIndex], [this] { OnBrushButtonClick(); });
    OnPress(BottomButtons[MagicButtonIndex], [this] { OnMagicButtonClick(); });
    OnPress(BottomButtons[RefreshButtonIndex], [this] { OnRefredhButtonClick(); });
    if (Node* back = ReturnButton.Get()) {
        OnPress(back->GetComponent<ImageView>(), [this] { OnReturnButtonClick(); });
    }
}

bool GameController::BoardInputOn() const {
    return GridController::instance != nullptr && GridController::instance->isCanLink;
}

void GameController::ReleaseGuide(size_t button) {
    if (!isGuide) {
        return;
    }
    isGuide = false;
    GuidePart->SetActive(false);
    BottomButtons[button]->GetNode().sortingOrder = ButtonSortingOrder;
    if (HideGuideStep) {
        HideGuideStep();
    }
}

void GameController::LackOfDrop(DropKind kind) {
    LogLevelEvent("asset:lack:" + std::string(DropKindName(kind)));
    // The top bar's store action without a store click: it opens the store panel.
    if (HeadManager::instance != nullptr) {
        HeadManager::instance->OnCoinButtonClick(false);
    }
}

void GameController::LogDropCost(DropKind kind, std::string_view reason) {
    AnalyticsFields fields;
    fields.Set("assetId", int64_t{static_cast<int32_t>(kind)});
    fields.Set("amount", int64_t{1});
    fields.Set("remain", int64_t{Data().GetDropCount(kind)});
    fields.Set("reason", std::string(reason));
    LogEvent("asset:cost:" + std::to_string(static_cast<int32_t>(kind)), std::move(fields));
}

// --- Refresh ---

void GameController::OnRefredhButtonClick() {
    if (!BoardInputOn()) {
        return;
    }
    constexpr std::string_view reason = "level:click:wind";
    LogLevelEvent(reason);
    DataManager& data = Data();
    // The payment and the switch to the prepared layout (with the next one prepared) are one
    // logical change.
    const bool paid = data.UseDrop(DropKind::Refresh, [&] {
        ReleaseGuide(RefreshButtonIndex);
        AudioManager::Get().PlayAudioEffect(AudioEffect::Refresh);
        // The re-layout holds the board until the cells are in place.
        HoldBoardInput(BoardInputReason::Relayout);
        LogDropCost(DropKind::Refresh, reason);
        InitDropPartInfo();
        if (GridController* grid = GridController::instance) {
            grid->RefreshGridEvent();  // input comes back when the cells have settled
        }
    });
    if (!paid) {
        LackOfDrop(DropKind::Refresh);
    }
}

// --- Magic ---

void GameController::OnMagicButtonClick() {
    if (!BoardInputOn()) {
        return;
    }
    constexpr std::string_view reason = "level:click:stick";
    LogLevelEvent(reason);
    DataManager& data = Data();
    LevelData = &data.GetCurrentLevelData();
    const int target = FirstUnfoundWord(*LevelData, 0);
    if (target < 0) {
        return;  // every word is found
    }
    const std::string word =
        ToUpperUtf8(LevelData->LevelInfo->LevelWords[static_cast<size_t>(target)]);
    const WordInfo* placed = PlacedWord(*LevelData, word);
    // A reveal left over from another word (only an inconsistent record has one) starts over.
    const bool staleReveal = MagicWord != word && MagicWordnum > 0;
    const int32_t index = staleReveal ? 0 : MagicWordnum;
    if (placed == nullptr || index < 0 || static_cast<size_t>(index) >= placed->Letters.size()) {
        LogWarning("Magic: '" + word + "' of level " + std::to_string(LevelData->LevelId) +
                   " has no letter " + std::to_string(index) + " on the board; nothing is used");
        return;
    }
    const LetterInfo letter = placed->Letters[static_cast<size_t>(index)];
    const std::vector<LetterInfo> wordLetters = placed->Letters;
    // The last letter completes the word; counted in the placed word's letters, which is what
    // the reveals index (an upper-cased form may be longer, as with ß).
    const bool completes = static_cast<size_t>(index) + 1 >= wordLetters.size();
    bool finished = false;
    bool hintCleared = false;

    // The payment, the revealed letter and, for the last letter, the found word with the
    // cleared reveal and hint are one logical change, booked now; the flight only shows it.
    const bool paid = data.UseDrop(DropKind::Magic, [&] {
        ReleaseGuide(MagicButtonIndex);
        HoldBoardInput(BoardInputReason::Booster);
        AudioManager::Get().PlayAudioEffect(AudioEffect::Magic);
        LogDropCost(DropKind::Magic, reason);
        InitDropPartInfo();
        if (staleReveal) {
            data.ClearMagicLetterDrop();
        }
        MagicWord = word;
        MagicWordnum = index;
        data.UseMagicLetterDrop(letter);
        if (completes) {
            ComboNum += 1;
            finished = data.AddFinalWord(MagicWord, ColorIndex, ComboNum, true);
            UsedColorIndex.push_back(ColorIndex);
            if (BurshWordPart->ActiveSelf() && LevelData->HintWord &&
                *LevelData->HintWord == MagicWord) {
                data.UseHintWordDrop("");
                hintCleared = true;
            }
            data.ClearMagicLetterDrop();
        }
    });
    if (!paid) {
        LackOfDrop(DropKind::Magic);
        return;
    }
    const auto [x, y] = DataManager::GetLetterPosition(letter);
    if (GridController* grid = GridController::instance) {
        if (GridLetter* cell = grid->CellAt(Vec2{x, y})) {
            cell->SetLetterMagic();
        }
    }
    MagicWordnum += 1;
    PlayMagicFlight(Vec2{x, y}, completes, finished, hintCleared);
}

void GameController::PlayMagicFlight(Vec2 cellPos, bool completes, bool finished,
                                     bool hintCleared) {
    GridController* grid = GridController::instance;
    GridLetter* cell = grid != nullptr ? grid->CellAt(cellPos) : nullptr;
    Node& effect = *MagicEffect;
    Tweens(effect).KillTweens(effect);
    effect.localPosition = Vec2{0.0f, 0.0f};
    effect.scale = Vec2{1.0f, 1.0f};
    effect.SetActive(true);
    if (cell != nullptr) {
        Tweens(effect).MoveTo(effect, cell->GetNode().WorldPosition(), MagicFlightSeconds);
    }
    Node& self = GetNode();
    Schedule(self).Invoke(self, "MagicReveal", MagicFlightSeconds, [cellPos] {
        if (GridController* board = GridController::instance) {
            if (GridLetter* revealed = board->CellAt(cellPos)) {
                revealed->ShowLetterMagicEffect();
            }
        }
    });
    const float done = MagicFlightSeconds + MagicRevealHoldSeconds;
    Schedule(self).Invoke(self, "MagicDone", done, [this, completes, finished, hintCleared] {
        MagicEffect->SetActive(false);
        if (completes) {
            CompleteMagicWord(finished, hintCleared);
        }
    });
    // The level end takes the board over once the last word is complete.
    if (!finished) {
        Schedule(self).Invoke(self, "MagicInput", done + MagicSettleSeconds, [this] {
            if (!returnclick) {
                ReleaseBoardInput(BoardInputReason::Booster);
            }
        });
    }
}

void GameController::CompleteMagicWord(bool finished, bool hintCleared) {
    // The word, its found state and the cleared reveal were booked with the last letter.
    const CurrentLevelData& level = Data().GetCurrentLevelData();
    if (const WordInfo* placed = PlacedWord(level, MagicWord);
        placed != nullptr && LinkController::instance != nullptr) {
        LinkController::instance->SetLetterFinishState(placed->Letters, GetWordColor(ColorIndex));
    }
    ShowComboPart();
    if (hintCleared) {
        BurshWordPart->SetActive(false);
        LevelTitleText->GetNode().SetActive(true);
    }
    MagicWordnum = 0;
    MagicWord.clear();
    RefreshLinkColor();
    if (GridController* grid = GridController::instance) {
        for (GridLetter* cell : grid->GridLetters) {
            cell->SetLetterNormal();
        }
    }
    if (finished) {
        Schedule(GetNode()).Invoke(GetNode(), "FinishGameEvent", MagicFinishDelay, [this] {
            if (!returnclick) {
                FinishGameEvent();
            }
        });
    }
}

// --- Brush ---

void GameController::OnBrushButtonClick() {
    if (!BoardInputOn()) {
        return;
    }
    constexpr std::string_view reason = "level:click:brush";
    LogLevelEvent(reason);
    DataManager& data = Data();
    LevelData = &data.GetCurrentLevelData();
    if (!LevelData->LevelInfo) {
        return;
    }
    const std::vector<std::string>& words = LevelData->LevelInfo->LevelWords;
    const size_t n = words.size();
    const size_t f = LevelData->FinalWords.size();
    // From the word after the current hint (the first hint skips the first word) to the end of
    // the list; with a single word left the search starts at the hint itself.
    int start = -1;
    for (size_t i = 0; i < n && start < 0; ++i) {
        if (ToUpperUtf8(words[i]) == BurshWord) {
            start = static_cast<int>(i);
        }
    }
    size_t i = static_cast<size_t>(std::max(start, 0));
    if (n != f + 1) {
        i = i + 1 < n ? i + 1 : 0;
    }
    const int found = FirstUnfoundWord(*LevelData, i);
    if (found < 0) {
        return;
    }
    const std::string candidate = ToUpperUtf8(words[static_cast<size_t>(found)]);
    if (candidate == BurshWord) {
        AudioManager::Get().PlayAudioEffect(AudioEffect::Button);
        ShowTips(
            reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Game_NoBrushWord));
        return;
    }
    // The payment and the recorded hint are one logical change.
    const bool paid = data.UseDrop(DropKind::Brush, [&] {
        ReleaseGuide(BrushButtonIndex);
        AudioManager::Get().PlayAudioEffect(AudioEffect::Brush);
        LogDropCost(DropKind::Brush, reason);
        HoldBoardInput(BoardInputReason::Booster);
        InitDropPartInfo();
        BurshWord = candidate;
        data.UseHintWordDrop(candidate);
    });
    if (!paid) {
        LackOfDrop(DropKind::Brush);
        return;
    }
    BurshWordText->SetText(candidate);
    ShowBurshWordPart();
}

void GameController::SizeHintBar() {
    const float width = BurshWordText->PreferredSize().x;
    BurshWordPart->size.x = width + 120.0f;
    BurshBackMask->size = BurshWordPart->size;
    if (auto* mask = BurshBackMask->GetComponent<ImageView>()) {
        mask->SetFillAmount(1.0f);
    }
    BurshImage->SetActive(false);  // the brush shows only while it uncovers a new hint
}

void GameController::ShowBurshWordPart() {
    LevelTitleText->GetNode().SetActive(false);
    BurshWordPart->SetActive(true);
    BurshWordText->SetText(BurshWord);
    SizeHintBar();
    const float width = BurshWordText->PreferredSize().x;
    auto* mask = BurshBackMask->GetComponent<ImageView>();
    if (mask != nullptr) {
        Tweens(*BurshBackMask).KillTweens(*BurshBackMask);
        mask->SetFillAmount(0.0f);
    }
    // The brush starts at the word's left and sweeps across it, uncovering it.
    Node& brush = *BurshImage;
    Tweens(brush).KillTweens(brush);
    brushIconHome = Vec2{-(width + 90.0f) / 2.0f, BurshImage->localPosition.y};
    brush.localPosition = brushIconHome;
    brush.SetActive(true);
    if (mask != nullptr) {
        FillTo(*mask, 1.0f, BrushStrokeSeconds).SetDelay(BrushWaitSeconds);
    }
    Tweens(brush)
        .LocalMoveTo(brush, brushIconHome + Vec2{width + 90.0f, 0.0f}, BrushStrokeSeconds)
        .SetDelay(BrushWaitSeconds);
    Node& self = GetNode();
    const float stroked = BrushWaitSeconds + BrushStrokeSeconds;
    Schedule(self).Invoke(self, "BrushStroked", stroked, [this] {
        BurshImage->SetActive(false);
        BurshImage->localPosition = brushIconHome;
    });
    Schedule(self).Invoke(self, "BrushDone", stroked + BrushHoldSeconds, [this] {
        if (!returnclick) {
            ReleaseBoardInput(BoardInputReason::Booster);
        }
    });
}

// --- Free coins and bonus words ---

void GameController::OnVideoButtonClick() {
    if (!BoardInputOn()) {
        return;
    }
    LogLevelEvent("level:click:video");
    // In front of the screen's views, with the top bar's balance in front of it, so that the
    // coins land on an icon the player sees.
    GoldPanel->SetAsLastSibling();
    if (Node* bar = GetNode().Find("HeadPart"); bar != nullptr && GoldPanel->sortingOrder) {
        bar->sortingOrder = std::max(bar->sortingOrder.value_or(0), *GoldPanel->sortingOrder + 1);
    }
    AudioManager::Get().PlayAudioEffect(AudioEffect::DialogIn);
    try {
        FreeGoldPanel& panel = FreeGoldPanel::Attach(*GoldPanel);
        panel.ShowFreeGoldPanel(
            FreeGoldPanel::DefaultGoldNum, [this] { LogLevelEvent("level:click:videoClose"); },
            [this] {
                AnalyticsFields fields;
                fields.Set("assetId", int64_t{static_cast<int32_t>(DropKind::Coin)});
                fields.Set("amount", int64_t{FreeGoldPanel::DefaultGoldNum});
                fields.Set("remain", int64_t{Data().GetCoinCount()});
                fields.Set("reason", "level:click:video");
                LogEvent("asset:add:" + std::to_string(static_cast<int32_t>(DropKind::Coin)),
                         std::move(fields));
            });
    } catch (const LayoutError& error) {
        LogError(std::string("level screen: the free-coin panel cannot be made: ") + error.what());
    }
}

void GameController::OnExtraButtonClick() {
    if (!BoardInputOn()) {
        return;
    }
    ReleaseGuide(ExtraButtonIndex);
    AudioManager::Get().PlayAudioEffect(AudioEffect::DialogIn);
    LogLevelEvent("level:click:extra");
    HoldBoardInput(BoardInputReason::Panel);
    Node* parent = PanelParent.Get();
    try {
        ExtraWordPanel& panel = ExtraWordPanel::Open(parent != nullptr ? *parent : GetNode());
        panel.GetNode().SetAsLastSibling();
        panel.InitExtraWordPanel();  // its close button gives board input back
    } catch (const LayoutError& error) {
        LogError(std::string("level screen: the bonus-word panel cannot be made: ") + error.what());
        ReleaseBoardInput(BoardInputReason::Panel);
    }
}

// --- Return ---

void GameController::OnReturnButtonClick() {
    if (returnclick) {
        return;
    }
    returnclick = true;
    HoldBoardInput(BoardInputReason::Leave);
    AudioManager::Get().PlayAudioEffect(AudioEffect::Button);
    LogLevelEvent("level:click:back");

    for (Node* part : {&LevelText->GetNode(), BurshWordPart, &LevelTitleText->GetNode()}) {
        Tweens(*part).KillTweens(*part);
        Tweens(*part).ScaleTo(*part, 1.1f, ReturnPopSeconds);
        Tweens(*part).ScaleTo(*part, 0.0f, ReturnShrinkSeconds).SetDelay(ReturnPopSeconds);
    }
    const auto leave = [this] {
        if (Node* back = ReturnButton.Get()) {
            Tweens(*back).LocalMoveTo(*back, back->localPosition - Vec2{100.0f, 0.0f},
                                      ReturnOutSeconds);
        }
        if (Node* theme = ThemeButton.Get()) {
            Tweens(*theme).ScaleTo(*theme, 0.0f, ReturnOutSeconds);
        }
        if (auto* bottom = BottomPart->GetComponent<AlphaGroup>()) {
            FadeTo(*bottom, 0.0f, ReturnOutSeconds);
        }
        Schedule(GetNode()).Invoke(GetNode(), "LoadScene", ReturnOutSeconds,
                                   [this] { SceneServices::Of(GetNode()).Load("LoadScene"); });
    };
    GridController* grid = GridController::instance;
    if (grid == nullptr) {
        leave();
        return;
    }
    // Whatever the board was doing (a re-lay, the letter-show, a word's follow-up) stops, so
    // that nothing brings its cells back or gives input back while they leave.
    Node& board = grid->GetNode();
    Schedule(board).CancelInvoke(board);
    Schedule(board).StopRoutines(board);
    for (GridLetter* cell : grid->GridLetters) {
        Tweens(cell->GetNode()).KillTweens(cell->GetNode());
    }
    grid->LeaveSceneGridLetter(leave);
}

}  // namespace lp
