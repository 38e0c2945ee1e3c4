#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataManager.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

class GameController;
class ImageView;
class Label;
class RandomSource;
class Slider;

// The gift meter's arithmetic: five levels fill it; every fifth level pays the gift.
struct GiftMeter {
    static constexpr int32_t Levels = DataManager::GiftLevels;
    static constexpr int32_t GiftCoins = DataManager::GiftCoins;
    // The meter before the level just finished: (levelnum - 1) mod 5.
    static int32_t Start(int32_t levelnum);
    // Where it rises to: levelnum mod 5, or 5 on every fifth level.
    static int32_t Target(int32_t levelnum);
    static bool IsGiftLevel(int32_t levelnum) { return Target(levelnum) == Levels; }
    // "2/5"
    static std::string Label(int32_t count);
};

// "<size=60>total</size>\n" + the language's brilliance word; totals of 1000 and more use
// size 55 so that four digits fit.
std::string BrillianceText(int32_t total, std::string_view brillianceWord);

// "Level 8": the language's level word, a space, the number.
std::string LevelButtonText(std::string_view levelWord, int32_t level);

// The level-end view and the gift panel of the level screen: books the level's results, plays
// the word collapse, fills the gift meter in tenths and shows the Next button, or on every fifth
// level the gift panel with its video doubling, then leaves to the next level (or to the start
// screen after the language's last level).
//
// Lives on the level screen's root beside GameController (Attach). Its elements come from the
// "LevelFinish/FinishView" and "LevelFinish/GiftView" templates, made inside the screen's
// FinishPart and GiftPanel nodes.
class LevelFinish : public Component {
public:
    static constexpr const char* FinishTemplate = "LevelFinish/FinishView";
    static constexpr const char* GiftTemplate = "LevelFinish/GiftView";
    static constexpr const char* EffectTemplate = "LevelFinish/EffectView";
    // Seconds between two tenths of the gift meter.
    static constexpr float SliderStepSeconds = 0.08f;
    // What ShowGridAnimation returns: when the brilliance total is shown.
    static constexpr float GridAnimationSeconds = 1.9f;
    // When the view's labels are laid out, a label a frame apart: after the collapse's heavy
    // first frames and before the view shows, half a second in.
    static constexpr float LabelLayoutSeconds = 0.3f;
    static constexpr float LabelLayoutStepSeconds = 1.0f / 60.0f;

    // The level end of this level screen, made on first use. Throws LayoutError when a template
    // or one of its elements is missing.
    static LevelFinish& Attach(GameController& game);

    explicit LevelFinish(GameController& game);

    // The level end, in order: books the results, advances to the next level, plays the view.
    void FinishGameEvent();
    void PlayFinishAnimation();
    float ShowGridAnimation();
    void AddGiftSliderValue();
    void OnNextButtonClick();
    void ShowGiftPanel();
    void OnGiftVideoButtonClick();
    void OnGiftNoVideoButtonClick();
    void OnGiftNextButtonClick();

    // The meter in tenths (kept as a whole number so that ten steps make exactly one level).
    int32_t MeterTenths() const { return meterTenths; }

    // Level-end view elements.
    Node* FinishPart = nullptr;
    ImageView* GameName = nullptr;
    Node* WordObject = nullptr;
    Label* WordText = nullptr;
    Node* GiftPart = nullptr;
    Slider* GiftSlider = nullptr;
    Label* SliderTitle = nullptr;
    Label* SliderText = nullptr;
    Node* GiftImage = nullptr;
    ImageView* NextButton = nullptr;
    Label* NextText = nullptr;
    Node* NextEffect = nullptr;
    Node* NullPoint = nullptr;
    Node* EffectPart = nullptr;
    Node* GridEffect = nullptr;  // the spark, copied per word
    std::vector<Node*> LeftPoint;
    std::vector<Node*> RightPoint;

    // Gift panel elements.
    Node* GiftPanel = nullptr;
    ImageView* GiftPanelImage = nullptr;
    Label* GiftGoldText = nullptr;
    Node* CloseGift = nullptr;
    Node* CloseMovePoint = nullptr;
    Node* OpenGift = nullptr;
    Label* CoinText = nullptr;
    Node* VideoPart = nullptr;
    ImageView* VideoButton = nullptr;
    Label* VideoText = nullptr;
    Label* NoVideoText = nullptr;
    Node* NextPart = nullptr;
    ImageView* GNextButton = nullptr;
    Label* GNextText = nullptr;

private:
    void BindElements();
    void WireButtons();
    // The level end's three parts: the view of the level just finished (before its results are
    // booked), the booking of its results, and the settlement log.
    void ShowFinishedLevel(DataManager& data);
    void BookFinishedLevel(DataManager& data);
    void LogSettlementOpen(DataManager& data);
    void SliderFull();
    // Lays out the labels the view shows first, one a frame from LabelLayoutSeconds on, so
    // that the frame which shows the view does not (a label fitted to its box tries a font size
    // a step, and each new size costs the font's set-up).
    void LayOutViewLabels();
    void ShowNextButton();
    void FlySparks(std::vector<NodeRef> sparks);
    void LeaveGiftPanel(bool afterVideo);
    void LeaveLevel(bool withInterstitial);
    void LogSettlement(std::string_view name);
    void LogCoinGain(int32_t amount, std::string_view reason);
    RandomSource& Random();

    GameController& game;
    int32_t meterTenths = 0;
    bool bound = false;
    bool finished = false;    // the results of this screen's level are booked
    bool leaving = false;     // a leaving press was taken
    bool doubled = false;     // the gift video paid its coins
    LevelEndBooking booking;  // what the level end booked
    // The leaving buttons' text: the next level's number, or the finished text after the last.
    std::string NextLevelText() const;
    Vec2 logoHome;
    // Cell positions of the finished level's words, in order (the record is replaced by the
    // next level's while the collapse still needs them).
    std::vector<std::vector<Vec2>> finishedWords;
};

}  // namespace lp
