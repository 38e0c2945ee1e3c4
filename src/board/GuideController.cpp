/*
 * Shows one tutorial step at a time in the overlay and, for tracing steps, loops a hand pointer
 * along a word's cells. ShowStep maps a step name to a Show method; that goes through ShowPart,
 * which resets the overlay through HideAllPart, and then fills in the texts. Texts and hands must
 * come after ShowPart, because the reset reloads TextData, clears the hand flags and empties
 * MoveLetters. A hand pass is a tween whose completion schedules the next pass through the
 * scheduler, so stopping or hiding a hand has to deal with both the tween and the pending call.
 */
#include "board/GuideController.h"

#include <utility>

#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Text.h"
#include "platform/Tween.h"

namespace lp {

GuideController* GuideController::instance = nullptr;

// Member pointers let one static table serve whichever controller uses it. The order matters: the
// Show and Set methods pick entries by index (0 for L1W1, 1 for L1W2, 2 for L4W1), and
// SetHandIsShow takes the first entry whose flag is set.
const std::array<GuideController::Hand, 3> GuideController::Hands = {{
    {&GuideController::L1W1Hand, &GuideController::l1w1move, "l1w1", "L1W1HandMove"},
    {&GuideController::L1W2Hand, &GuideController::l1w2move, "l1w2", "L1W2HandMove"},
    {&GuideController::L4W1Hand, &GuideController::l4w1move, "l4w1", "L4W1HandMove"},
}};

namespace {

// The overlay's images that take the theme's system colour.
constexpr const char* SystemImageNames[] = {"L1W3Button",     "L2Button",     "L2TitleBack",
                                            "L5RefreshArrow", "L7MagicArrow", "L10BurshArrow",
                                            "ExtraArrow"};

}  // namespace

GuideController::GuideController(GuideServices value) : services(std::move(value)) {}

// Clears instance only while it still points here, so destroying an old controller leaves a newer
// one that has since woken registered.
GuideController::~GuideController() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GuideController::Awake() {
    instance = this;
    BindElements();
}

void GuideController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

TweenManager& GuideController::Tweens() const {
    return GetEngine().Tweens();
}

// Looks up the overlay's elements once; bound turns later calls into no-ops, so both Awake and
// HideAllPart can call it. Each part is bound before the labels and hands searched for beneath it.
void GuideController::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    L1W1Part = &Bind(root, "L1W1Part");
    L1W1TipsText = &Bind<Label>(*L1W1Part, "L1W1TipsText");
    L1W1Hand = &Bind(*L1W1Part, "L1W1Hand");
    L1W2Part = &Bind(root, "L1W2Part");
    L1W2TipsText = &Bind<Label>(*L1W2Part, "L1W2TipsText");
    L1W2Hand = &Bind(*L1W2Part, "L1W2Hand");
    L1W3Part = &Bind(root, "L1W3Part");
    L1W3TipsTitle = &Bind<Label>(*L1W3Part, "L1W3TipsTitle");
    L1W3TipsText = &Bind<Label>(*L1W3Part, "L1W3TipsText");
    L1W3ButtonText = &Bind<Label>(*L1W3Part, "L1W3ButtonText");
    L2Part = &Bind(root, "L2Part");
    L2TitleText = &Bind<Label>(*L2Part, "L2TitleText");
    L2TitleBack = &Bind(*L2Part, "L2TitleBack");
    L2TipsText = &Bind<Label>(*L2Part, "L2TipsText");
    L2ButtonText = &Bind<Label>(*L2Part, "L2ButtonText");
    L4W1Part = &Bind(root, "L4W1Part");
    L4W1TipsText = &Bind<Label>(*L4W1Part, "L4W1TipsText");
    L4W1Hand = &Bind(*L4W1Part, "L4W1Hand");
    L5RefreshPart = &Bind(root, "L5RefreshPart");
    L5RefreshTipsText = &Bind<Label>(*L5RefreshPart, "L5RefreshTipsText");
    L5RefreshTryText = &Bind<Label>(*L5RefreshPart, "L5RefreshTryText");
    L7MagicPart = &Bind(root, "L7MagicPart");
    L7MagicTipsText = &Bind<Label>(*L7MagicPart, "L7MagicTipsText");
    L7MagicTryText = &Bind<Label>(*L7MagicPart, "L7MagicTryText");
    L10BurshPart = &Bind(root, "L10BurshPart");
    L10BurshTipsText = &Bind<Label>(*L10BurshPart, "L10BurshTipsText");
    L10BurshTryText = &Bind<Label>(*L10BurshPart, "L10BurshTryText");
    ExtraPart = &Bind(root, "ExtraPart");
    ExtraText = &Bind<Label>(*ExtraPart, "ExtraText");
    // The pointers are collected from scratch, so the list holds one entry for each name in
    // SystemImageNames.
    SystemImages.clear();
    for (const char* name : SystemImageNames) {
        SystemImages.push_back(&Bind<ImageView>(root, name));
    }
    // Finds the node, adds a Button if it has none, and replaces its listeners, so that one press
    // runs just the action given here.
    const auto onClick = [&root](std::string_view path, std::function<void()> action) {
        Node& node = Bind(root, path);
        Button* button = node.GetComponent<Button>();
        if (button == nullptr) {
            button = &node.AddComponent<Button>();
        }
        button->RemoveAllListeners();
        button->AddListener(std::move(action));
    };
    onClick("L1W3Button", [this] { OnL1W3ButtonClick(); });
    onClick("L2Button", [this] { OnL2ButtonClick(); });
    bound = true;
}

// --- Parts ---

void GuideController::HideAllPart() {
    // Resets the overlay between steps. It hides the parts but leaves the overlay's own node as it
    // is, which is why ShowPart activates that node and EndMessageStep deactivates it separately.
    BindElements();
    for (const Hand& hand : Hands) {
        StopHand(hand);
    }
    MoveLetters.clear();
    for (Node* part : {L1W1Part, L1W2Part, L1W3Part, L2Part, L4W1Part, L5RefreshPart, L7MagicPart,
                       L10BurshPart, ExtraPart}) {
        part->SetActive(false);
    }
    // Texts are copied again at every reset, so a language change shows from the next step on.
    // With no service or no loaded texts, the previous copy stays in use.
    if (services.Texts) {
        if (const AllTextData* texts = services.Texts()) {
            TextData = *texts;
        }
    }
    if (services.SystemColor) {
        const Color system = services.SystemColor();
        for (ImageView* image : SystemImages) {
            // Only the hue follows the theme: an image laid out at alpha 0.5 stays at 0.5 whatever
            // alpha the system colour has.
            const float alpha = image->color.a;
            image->color = system;
            image->color.a = alpha;
        }
    }
}

// Hides the parts before activating the requested one, which keeps a single part visible when
// steps follow each other directly.
void GuideController::ShowPart(Node* part) {
    GetNode().SetActive(true);
    HideAllPart();
    part->SetActive(true);
}

// Appends the upper-cased word in colour tags. Tips "Trace " and word "cat" give "Trace
// <color=#E46E2E>CAT</color>" in the normal look; no space is inserted, so the tip text has to end
// with its own.
std::string GuideController::TipWithWord(const std::string& tips, const std::string& word) {
    const char* tag = AccessSettings::HighContrast() ? ContrastWordColorTag : WordColorTag;
    return tips + tag + ToUpperUtf8(word) + "</color>";
}

void GuideController::ShowL1W1Part(const std::string& word,
                                   const std::vector<GridLetter*>& letters) {
    ShowPart(L1W1Part);
    L1W1TipsText->SetText(TipWithWord(TextData.Guide_L1W1Tips, word));
    // Must follow ShowPart, whose reset would otherwise clear the flag and the cells that
    // StartHand has just set.
    StartHand(Hands[0], letters);
}

void GuideController::ShowL1W2Part(const std::string& word,
                                   const std::vector<GridLetter*>& letters) {
    ShowPart(L1W2Part);
    L1W2TipsText->SetText(TipWithWord(TextData.Guide_L1W2Tips, word));
    StartHand(Hands[1], letters);
}

void GuideController::ShowL4W1Part(const std::string& word,
                                   const std::vector<GridLetter*>& letters) {
    ShowPart(L4W1Part);
    L4W1TipsText->SetText(TipWithWord(TextData.Guide_L4W1Tips, word));
    StartHand(Hands[2], letters);
}

void GuideController::ShowL1W3Part() {
    ShowPart(L1W3Part);
    L1W3TipsTitle->SetText(TextData.Guide_L1W3Title);
    L1W3TipsText->SetText(TextData.Guide_L1W3Tips);
    L1W3ButtonText->SetText(TextData.Guide_L1W3Button);
}

// The title text is set before it is measured, since the backing's width derives from it: a
// preferred width of 300 gives a backing 300 + 80 = 380 wide. The backing's height is left alone.
void GuideController::ShowL2Part(const std::string& title) {
    ShowPart(L2Part);
    L2TipsText->SetText(TextData.Guide_L2Tips);
    L2ButtonText->SetText(TextData.Guide_L2Button);
    L2TitleText->SetText(title);
    // The title's box in the layout keeps the backing inside the card. Measured at once, so the
    // backing fits the title from the first frame.
    const Vec2 size = L2TitleText->PreferredSize();
    L2TitleText->GetNode().size = size;
    L2TitleBack->size.x = size.x + TitleBackPadding;
}

void GuideController::ShowL5RefreshPart() {
    ShowPart(L5RefreshPart);
    L5RefreshTipsText->SetText(TextData.Guide_RefreshTips);
    L5RefreshTryText->SetText(TextData.Guide_DropTry);
}

void GuideController::ShowL7MagicPart() {
    ShowPart(L7MagicPart);
    L7MagicTipsText->SetText(TextData.Guide_MagicTips);
    L7MagicTryText->SetText(TextData.Guide_DropTry);
}

void GuideController::ShowL10BurshPart() {
    ShowPart(L10BurshPart);
    L10BurshTipsText->SetText(TextData.Guide_BurshTips);
    L10BurshTryText->SetText(TextData.Guide_DropTry);
}

void GuideController::ShowExtraPart() {
    ShowPart(ExtraPart);
    ExtraText->SetText(TextData.Guide_ExtraTips);
}

// Turns the word's letters into board cells, keeping letter order because the hand follows it.
// Letters without a cell are skipped, and without a board the result is empty; the step's tip then
// still shows, but its hand stays hidden.
std::vector<GridLetter*> GuideController::CellsOf(const WordInfo& word) const {
    std::vector<GridLetter*> cells;
    const GridController* grid = board != nullptr ? board : GridController::instance;
    if (grid == nullptr) {
        return cells;
    }
    for (const LetterInfo& letter : word.Letters) {
        const auto [x, y] = DataManager::GetLetterPosition(letter);
        if (GridLetter* cell = grid->CellAt(Vec2{x, y})) {
            cells.push_back(cell);
        }
    }
    return cells;
}

bool GuideController::ShowStep(std::string_view step, const WordInfo* word,
                               const std::string& title) {
    // Dereferences word, so it may be called only after the null check below. A record without
    // text yields an empty string.
    const auto wordText = [word] { return word->Word ? *word->Word : std::string(); };
    if (step == "L1W1" || step == "L1W2" || step == "L4W1") {
        if (word == nullptr) {
            // Returns before any Show method runs, so a refused step leaves the overlay as it was.
            return false;
        }
        const std::vector<GridLetter*> cells = CellsOf(*word);
        if (step == "L1W1") {
            ShowL1W1Part(wordText(), cells);
        } else if (step == "L1W2") {
            ShowL1W2Part(wordText(), cells);
        } else {
            ShowL4W1Part(wordText(), cells);
        }
        return true;
    }
    if (step == "L1W3") {
        ShowL1W3Part();
    } else if (step == "L2") {
        ShowL2Part(title);
    } else if (step == "L5Refresh") {
        ShowL5RefreshPart();
    } else if (step == "L7Magic") {
        ShowL7MagicPart();
    } else if (step == "L10Brush") {
        ShowL10BurshPart();
    } else if (step == "Extra") {
        ShowExtraPart();
    } else {
        return false;
    }
    return true;
}

std::string_view GuideController::ActiveStep() const {
    // The overlay's node is checked first because a part's own active flag can stay set while its
    // parent is hidden.
    if (!GetNode().ActiveSelf()) {
        return {};
    }
    // These names have to match the ones ShowStep accepts. They are string literals, so the
    // returned view stays valid after the call.
    const std::pair<Node*, std::string_view> parts[] = {
        {L1W1Part, "L1W1"},       {L1W2Part, "L1W2"},         {L1W3Part, "L1W3"},
        {L2Part, "L2"},           {L4W1Part, "L4W1"},         {L5RefreshPart, "L5Refresh"},
        {L7MagicPart, "L7Magic"}, {L10BurshPart, "L10Brush"}, {ExtraPart, "Extra"}};
    for (const auto& [part, name] : parts) {
        if (part != nullptr && part->ActiveSelf()) {
            return name;
        }
    }
    return {};
}

// --- Hand pointers ---

void GuideController::StartHand(const Hand& hand, const std::vector<GridLetter*>& letters) {
    MoveLetters.assign(letters.begin(), letters.end());
    // The flag goes up before HandMove, which returns at once while it is false.
    this->*hand.move = true;
    HandMove(hand);
}

// Ends a hand for good: with the flag down, neither a late completion nor SetHandShown can start
// another pass until StartHand runs again.
void GuideController::StopHand(const Hand& hand) {
    this->*hand.move = false;
    Tweens().KillTweens(hand.tween);
    GetEngine().GetScheduler().CancelInvoke(GetNode(), hand.pass);
    if (Node* node = this->*hand.node) {
        node->SetActive(false);
    }
}

void GuideController::HandMove(const Hand& hand) {
    Node* node = this->*hand.node;
    if (node == nullptr || !(this->*hand.move)) {
        return;
    }
    // The cells' positions are read anew each pass (the board may have moved).
    std::vector<Vec2> points;
    // Cells that no longer exist are skipped, so the path shrinks to those left; with none left
    // the hand is hidden and no further pass is scheduled.
    for (const WeakRef<GridLetter>& cell : MoveLetters) {
        if (const GridLetter* letter = cell.Get()) {
            points.push_back(letter->GetNode().WorldPosition());
        }
    }
    // Removes the previous tween of this hand, including one paused by SetHandShown, so two never
    // move the same node.
    Tweens().KillTweens(hand.tween);
    if (points.empty()) {
        node->SetActive(false);
        return;
    }
    // Placed on the first cell before it becomes visible, so a repeated pass jumps back to the
    // start instead of gliding there from the last letter.
    node->SetWorldPosition(points.front());
    node->SetActive(true);
    NodeRef handRef(*node);
    // A pass lasts 1.4 s whatever the word's length, so the hand moves faster over longer words;
    // with the 0.1 s pause, a new pass starts about every 1.5 s. The callbacks keep a reference to
    // hand, so callers must pass an entry of the static Hands table, not a temporary.
    Tweens()
        .PathTo(*node, std::move(points), HandPassSeconds, PathType::Linear)
        .SetEase(Ease::Linear)
        .SetId(hand.tween)
        .OnComplete([this, &hand, handRef] {
            Node* shown = handRef.Get();
            // A hidden hand (finger down) or a step that has ended makes no further pass.
            if (shown == nullptr || !shown->ActiveSelf() || !(this->*hand.move)) {
                return;
            }
            GetEngine().GetScheduler().Invoke(GetNode(), hand.pass, HandPauseSeconds,
                                              [this, &hand] { HandMove(hand); });
        });
}

void GuideController::SetHandShown(const Hand& hand, bool show) {
    Node* node = this->*hand.node;
    if (node == nullptr) {
        return;
    }
    // Cancelled in both cases. When hiding, a pass still waiting out its pause would otherwise
    // show the hand again, since the flag stays set; when showing, it would restart the new pass
    // midway.
    GetEngine().GetScheduler().CancelInvoke(GetNode(), hand.pass);
    if (show) {
        HandMove(hand);
        return;
    }
    // The flag and MoveLetters are kept, so showing the hand later starts a fresh pass from the
    // first cell.
    node->SetActive(false);
    Tweens().PauseTweens(hand.tween);
}

// StartHand runs after a reset that clears the three flags, so at most one hand is running and the
// search can stop at the first. With none set, nothing happens.
void GuideController::SetHandIsShow(bool show) {
    for (const Hand& hand : Hands) {
        if (this->*hand.move) {
            SetHandShown(hand, show);
            return;
        }
    }
}

void GuideController::SetL1W1HandIsShow(bool show) {
    SetHandShown(Hands[0], show);
}

void GuideController::SetL1W2HandIsShow(bool show) {
    SetHandShown(Hands[1], show);
}

void GuideController::SetL4W1HandIsShow(bool show) {
    SetHandShown(Hands[2], show);
}

// Begins a pass at once, provided the L1W1 step's flag is set; the two methods below do the same
// for their hands.
void GuideController::L1W1HandMove() {
    HandMove(Hands[0]);
}

void GuideController::L1W2HandMove() {
    HandMove(Hands[1]);
}

void GuideController::L4W1HandMove() {
    HandMove(Hands[2]);
}

// --- Message steps ---

void GuideController::EndMessageStep() {
    // EndGuide runs before the overlay is hidden, so a step shown from inside that callback would
    // be hidden again by the calls that follow.
    if (services.PlayButtonSound) {
        services.PlayButtonSound();
    }
    if (services.EndGuide) {
        services.EndGuide();
    }
    HideAllPart();
    GetNode().SetActive(false);
}

void GuideController::OnL1W3ButtonClick() {
    EndMessageStep();
}

void GuideController::OnL2ButtonClick() {
    EndMessageStep();
}

}  // namespace lp
