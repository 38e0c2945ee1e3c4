#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardInput.h"
#include "board/GridLetter.h"
#include "data/DropKind.h"
#include "data/LevelRecords.h"
#include "platform/Analytics.h"
#include "platform/Geometry.h"
#include "platform/Text.h"
#include "screens/SceneBase.h"

namespace lp {

class AnalyticsDispatch;
class ColorManager;
class DataManager;
class ImageView;
class Label;
class Node;
class RandomSource;

// What the level screen's controller works with besides the layout. Every pointer must outlive
// the controller.
struct GameServices {
    DataManager* Data = nullptr;             // null: SceneServices::Of(GetNode()).Data
    AnalyticsDispatch* Analytics = nullptr;  // null: SceneServices::Of(GetNode()).Analytics
    RandomSource* Random = nullptr;          // null: a clock-seeded source of its own
};

// The level screen's controller: fills the screen from the level in progress, runs the entry
// sequence, shows the traced word and judges it on release. One per level screen, reached
// through `instance`; attach it to the screen's root node (the GameScene layout).
class GameController : public SceneBase {
public:
    static GameController* instance;

    explicit GameController(GameServices services = {});
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    void Awake() override;  // binds the layout's elements, sets `instance`
    void Start() override;  // the start sequence
    void OnDestroy() override;

    // --- Setup and entry ---
    void InitSceneShow() override;
    void InitLevelDateInfo();
    void InitDropPartInfo();
    void InitExtraInfo();
    void ShowEnterGameAnimation();
    void PlayGameAnimation();
    // Called by the board when its letter-show has finished.
    void BottomPartAnimation();
    void ThemeImageRotate();

    // --- Word outcome ---
    // The trace's list object is kept (not copied) as lastLetters: cells already in it when the
    // trace is shown again do not pulse.
    void ShowLinkWord(const SharedLinkLetters& letters, bool isStart);
    // Judges a released trace (spelled once by the board): a new level word is recorded, logged
    // and saved in one change here; answers whether it is one, the rest in flags.
    bool CheckWordFinish(const TracedWord& trace, LinkWordFlags& flags);
    void RefreshLinkColor();
    Color GetLinkColor(int32_t index) const;
    Color GetCurrentWordColor() const;
    // Colour of the cells of a word found earlier (restored on reopening, or completed by
    // Magic): the theme's word colour for that index.
    Color GetWordColor(int32_t index) const;
    void ShowLinkPartRight();
    void ShowLinkPartWrong();
    bool ShowComboPart();
    void HideComboPart();
    void PlayExtraValueAnimation(bool isFull);
    void ExtraFinishedAnimation();
    void ExtraButtonMove();

    // The tutorial's steps ("L1W1", "L1W2", "L1W3", "L2", "L4W1", "L5Refresh", "L7Magic",
    // "L10Brush", "Extra"), with the placed word the step is about when it has one (the program
    // attaches the GuideController). Without a tutorial the steps are skipped: isGuide stays
    // false and the once-only first-use flags are not spent.
    std::function<void(std::string_view step, const WordInfo* word)> ShowGuideStep;
    // The tutorial's follow-up after a found word (GameControllerGuide.cpp): on level 1 the
    // next step starts when one or two words are found, on level 4 the step ends with its word.
    void GuideFollowUp();
    // Opens the rating panel; false when it could not be shown (the level's once-only rating
    // flag is then kept for a later visit).
    std::function<bool()> OpenRatePanel;

    // --- Booster panel and the screen's other buttons (GameControllerBoosters.cpp) ---
    // Each booster and the free-coin and bonus-word buttons are ignored while board input is
    // off; the return button works once per screen, whatever runs.
    void OnRefredhButtonClick();
    void OnMagicButtonClick();
    void OnBrushButtonClick();
    void OnVideoButtonClick();
    void OnExtraButtonClick();
    void OnReturnButtonClick();
    // The hint bar uncovers BurshWord with its brush, then gives board input back.
    void ShowBurshWordPart();
    // Hides the tutorial's own parts when a booster press releases its step (filled by the
    // tutorial; the release itself spends no once-only flag).
    std::function<void()> HideGuideStep;

    // The level end (LevelFinish on this screen's root): books the level, shows the level-end
    // view and leaves to the next level.
    void FinishGameEvent();

    // --- State (reset with every level screen) ---
    CurrentLevelData* LevelData = nullptr;  // the state store's current level
    std::string MagicWord;
    int32_t MagicWordnum = 0;
    std::string BurshWord;
    int32_t ComboNum = -2;
    int32_t ColorIndex = 0;
    std::vector<int32_t> UsedColorIndex;
    Color CurrentColor;
    Color DefalutColor = Color::FromRgb(0xFFF8EE);
    SharedLinkLetters lastLetters;
    // The traced word as spelled and upper-cased for the bar, in buffers kept across frames.
    std::string traceWord;
    UpperCaser traceUpper;
    bool lastIsFinish = true;
    bool isGuide = false;
    bool levelisOver = false;
    bool returnclick = false;
    bool cilcknext = false;
    int32_t levelnum = 0;
    std::function<void()> SliderEvent;

    // --- Layout elements (bound in Awake; names as in content/layouts/GameScene.json) ---
    Label* LevelText = nullptr;
    Label* LevelTitleText = nullptr;
    Node* TitleBack = nullptr;  // Image
    Node* WordGridPart = nullptr;
    Node* GuidePart = nullptr;
    Node* ThemePanel = nullptr;
    ImageView* ThemeImage = nullptr;
    Node* ThemeEffect = nullptr;
    Node* ThemeTips = nullptr;
    Label* ThemeTipsText = nullptr;
    Node* LinkWordPart = nullptr;  // the traced-word bar (Image + AlphaGroup)
    Label* LinkWordText = nullptr;
    Node* ComboObject = nullptr;  // the combo banner (Image + AlphaGroup)
    Label* ComboText = nullptr;
    Node* LeftEffect = nullptr;
    Node* BurshWordPart = nullptr;
    Label* BurshWordText = nullptr;
    Node* BurshBackMask = nullptr;
    Node* BurshImage = nullptr;
    Node* BottomPart = nullptr;
    std::vector<ImageView*> BottomButtons;  // extra, video, Brush, Magic, Refresh
    Label* RefreshFree = nullptr;
    Label* RefreshGold = nullptr;
    Label* RefreshCount = nullptr;
    Label* MagicFree = nullptr;
    Label* MagicGold = nullptr;
    Label* MagicCount = nullptr;
    Label* BurshFree = nullptr;
    Label* BurshGold = nullptr;
    Label* BurshCount = nullptr;
    Node* MagicEffect = nullptr;
    Label* ExtraText = nullptr;
    ImageView* ExtraImage = nullptr;
    Node* ExtraFullEffect = nullptr;
    Node* GoldPanel = nullptr;
    Node* FinishPart = nullptr;
    Node* GiftPanel = nullptr;

    // The run's random source (the level end draws from it too).
    RandomSource& Random();

protected:
    bool HasOwnSteps() const override { return true; }

private:
    void BindElements();
    DataManager& Data() const;
    // The theme the program handed to the screens (the built-in one in tests without it).
    ColorManager& Theme() const;
    void LogLevelEvent(std::string_view name);
    void LogEvent(std::string_view name, AnalyticsFields fields);
    void SetBarWord(const std::string& upperWord);
    // The outcomes of CheckWordFinish: a new level word, a new bonus word (false when the
    // word is none; isFinished then tells a bonus word found before), anything else.
    void AcceptLevelWord(const TracedWord& trace, LinkWordFlags& flags);
    bool AcceptExtraWord(const TracedWord& trace, LinkWordFlags& flags, bool& isFinished);
    void RejectWord(const TracedWord& trace, bool isExtraed);
    void HoldBoardInput(BoardInputReason reason);
    void ReleaseBoardInput(BoardInputReason reason);
    // The step that opens when the entry ends, from a table by level, and its kinds.
    void ShowEntryStep(int32_t level);
    void ShowOnceOnlyStep(std::string_view step, const char* shownKey);
    void ShowBoosterStep(DropKind kind, size_t button, Label& free, Label& count,
                         std::string_view step);
    void ShowDailyRewardStep();
    // Tutorial (GameControllerGuide.cpp): the placed word a tracing step is about (the one at
    // index, or the first unfound one when that is found already; null when none is left), and
    // the highlight of its cells.
    const WordInfo* GuideWord(size_t index) const;
    void RaiseGuideWord(const WordInfo& word);
    void ClearGuideCells();
    bool StartWordStep(std::string_view step, size_t index);
    void RefreshHead();
    // Booster panel (GameControllerBoosters.cpp).
    void BindBottomButtons();
    bool BoardInputOn() const;
    void ReleaseGuide(size_t button);
    void LackOfDrop(DropKind kind);
    void LogDropCost(DropKind kind, std::string_view reason);
    void SizeHintBar();
    void PlayMagicFlight(Vec2 cell, bool completes, bool finished, bool hintCleared);
    void CompleteMagicWord(bool finished, bool hintCleared);

    GameServices services;
    std::unique_ptr<RandomSource> ownRandom;
    Vec2 linkWordHome;
    Vec2 comboHome;
    Vec2 bottomHome;
    Vec2 brushIconHome;
    bool bound = false;
};

}  // namespace lp
