#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/GridLetter.h"
#include "data/Languages.h"
#include "data/LevelRecords.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

class GridController;
class ImageView;
class Label;
class TweenManager;

// What the tutorial reaches outside the board. Empty entries are skipped.
struct GuideServices {
    // The current language's texts (null: none loaded).
    std::function<const AllTextData*()> Texts;
    // The theme's system colour, for the overlay's buttons and arrows.
    std::function<Color()> SystemColor;
    // A message step's button was pressed: the level screen clears isGuide.
    std::function<void()> EndGuide;
    // The button sound of a message step.
    std::function<void()> PlayButtonSound;
};

// The tutorial overlay of the level screen (its "GuidePart"). Nine steps, one shown at a time:
// three on level 1 (trace word 0, trace word 1, a closing message), the level title on level 2,
// a tracing step on level 4, one per booster on levels 5, 7 and 10, and the extra-word button
// after the first bonus word. The level screen decides when a step starts (ShowStep) and sets
// isGuide; the tracing steps run a hand pointer along the word's cells, which the tracing hides
// while a finger is down and restarts after a wrong word.
class GuideController : public Component {
public:
    static GuideController* instance;
    // Colour of the word inside a tracing step's tip (darker in the high-contrast look).
    static constexpr const char* WordColorTag = "<color=#E46E2E>";
    static constexpr const char* ContrastWordColorTag = "<color=#8A3A0C>";
    // One pass of a hand pointer along its cells, and the pause before the next pass.
    static constexpr float HandPassSeconds = 1.4f;
    static constexpr float HandPauseSeconds = 0.1f;
    // Room around the level title inside its backing in step L2.
    static constexpr float TitleBackPadding = 80.0f;

    explicit GuideController(GuideServices services = {});
    ~GuideController() override;
    GuideController(const GuideController&) = delete;
    GuideController& operator=(const GuideController&) = delete;

    // Layout elements (bound in Awake; names as in the GameScene layout's GuidePart).
    std::vector<ImageView*> SystemImages;
    Node* L1W1Part = nullptr;
    Label* L1W1TipsText = nullptr;
    Node* L1W1Hand = nullptr;
    Node* L1W2Part = nullptr;
    Label* L1W2TipsText = nullptr;
    Node* L1W2Hand = nullptr;
    Node* L1W3Part = nullptr;
    Label* L1W3TipsTitle = nullptr;
    Label* L1W3TipsText = nullptr;
    Label* L1W3ButtonText = nullptr;
    Node* L2Part = nullptr;
    Label* L2TitleText = nullptr;
    Node* L2TitleBack = nullptr;
    Label* L2TipsText = nullptr;
    Label* L2ButtonText = nullptr;
    Node* L4W1Part = nullptr;
    Label* L4W1TipsText = nullptr;
    Node* L4W1Hand = nullptr;
    Node* L5RefreshPart = nullptr;
    Label* L5RefreshTipsText = nullptr;
    Label* L5RefreshTryText = nullptr;
    Node* L7MagicPart = nullptr;
    Label* L7MagicTipsText = nullptr;
    Label* L7MagicTryText = nullptr;
    Node* L10BurshPart = nullptr;
    Label* L10BurshTipsText = nullptr;
    Label* L10BurshTryText = nullptr;
    Node* ExtraPart = nullptr;
    Label* ExtraText = nullptr;

    AllTextData TextData;
    bool l1w1move = false;
    bool l1w2move = false;
    bool l4w1move = false;
    // The cells the running hand pointer travels over, in the word's letter order.
    std::vector<WeakRef<GridLetter>> MoveLetters;

    // The board whose cells the tracing steps point at (GridController::instance when null).
    GridController* board = nullptr;

    // Clears the hand flags (stopping the hands), hides every part, takes the current
    // language's texts and tints the overlay's buttons with the system colour.
    void HideAllPart();

    void ShowL1W1Part(const std::string& word, const std::vector<GridLetter*>& letters);
    void ShowL1W2Part(const std::string& word, const std::vector<GridLetter*>& letters);
    void ShowL1W3Part();
    void ShowL2Part(const std::string& title);
    void ShowL4W1Part(const std::string& word, const std::vector<GridLetter*>& letters);
    void ShowL5RefreshPart();
    void ShowL7MagicPart();
    void ShowL10BurshPart();
    void ShowExtraPart();

    // A step by the level screen's name ("L1W1", "L1W2", "L1W3", "L2", "L4W1", "L5Refresh",
    // "L7Magic", "L10Brush", "Extra"); the tracing steps take the placed word (its cells are found
    // on the board by their grid positions), L2 the level title. False for an unknown step or a
    // tracing step without a word.
    bool ShowStep(std::string_view step, const WordInfo* word, const std::string& title = {});
    // The step's part on screen, or "" when the overlay is hidden.
    std::string_view ActiveStep() const;

    // Hides (false) or restarts (true) the running hand pointer: the first of l1w1move,
    // l1w2move, l4w1move that is set.
    void SetHandIsShow(bool show);
    void SetL1W1HandIsShow(bool show);
    void SetL1W2HandIsShow(bool show);
    void SetL4W1HandIsShow(bool show);
    void L1W1HandMove();
    void L1W2HandMove();
    void L4W1HandMove();

    void OnL1W3ButtonClick();
    void OnL2ButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    // One hand pointer: its node, flag, tween name and the name of its next pass.
    struct Hand {
        Node* GuideController::*node;
        bool GuideController::*move;
        const char* tween;
        const char* pass;
    };
    static const std::array<Hand, 3> Hands;

    void BindElements();
    void ShowPart(Node* part);
    void StartHand(const Hand& hand, const std::vector<GridLetter*>& letters);
    void HandMove(const Hand& hand);
    void SetHandShown(const Hand& hand, bool show);
    void StopHand(const Hand& hand);
    void EndMessageStep();
    std::vector<GridLetter*> CellsOf(const WordInfo& word) const;
    static std::string TipWithWord(const std::string& tips, const std::string& word);
    TweenManager& Tweens() const;

    GuideServices services;
    bool bound = false;
};

}  // namespace lp
