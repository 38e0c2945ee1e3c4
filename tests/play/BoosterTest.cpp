// The boosters' targets, payments and no-op presses on the level screen with its board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LevelRecordsJson.h"
#include "platform/Json.h"
#include "platform/Label.h"
#include "platform/Slider.h"
#include "play/BoosterWorld.h"
#include "play/ExtraWordPanel.h"
#include "play/LevelFinish.h"

namespace lp::test {
namespace {

// Level 10 of the fixture: BUS, CAR, VAN, JET.
constexpr int32_t FourWords = 10;

// One press of the brush button: the state before it, the hint expected after it, and whether a
// booster was spent or the tip appeared instead.
struct BrushCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    std::vector<std::string> found;
    std::string hint;
    std::string shows;  // the hint afterwards
    bool paid;
    bool tip;
};

class BrushTargets : public BoosterWorld, public ::testing::WithParamInterface<BrushCase> {};

// The board opens with one brush booster, so a paid press leaves 0 and an unpaid one leaves 1. The
// click is logged either way, the cost only when something was spent. Screen and saved record must
// agree on the hint, with an unset hint in the record read as empty.
TEST_P(BrushTargets, ShowTheNextUnfoundWordAfterTheHintOrNothing) {
    const BrushCase& c = GetParam();
    OpenBoard(FourWords, c.found, c.hint);
    ASSERT_EQ(game->BurshWord, c.hint);
    game->OnBrushButtonClick();
    Seconds(1.4f);
    EXPECT_EQ(game->BurshWord, c.shows);
    EXPECT_EQ(Level().HintWord.value_or(""), c.shows);
    EXPECT_EQ(Drops(DropKind::Brush), c.paid ? 0 : 1);
    const std::vector<std::string> events = TakeEvents();
    const std::vector<std::string> expected =
        c.paid ? std::vector<std::string>{"level:click:brush", "asset:cost:1003"}
               : std::vector<std::string>{"level:click:brush"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(game->IsTipShown(), c.tip);
    EXPECT_TRUE(grid->isCanLink);
}

// The search starts after the current hint, and with no hint it starts at the second word, CAR. It
// wraps to BUS after JET, the last word, but not from CAR once VAN and JET are found: the hint
// then stays and nothing is paid. When the only unfound word is already the hint, the tip appears;
// if it isn't shown yet, it is paid for like any other.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BrushTargets,
    ::testing::Values(
        BrushCase{"FirstHintSkipsTheFirstWord", {}, "", "CAR", true, false},
        BrushCase{"NextAfterTheHint", {}, "CAR", "VAN", true, false},
        BrushCase{"AfterTheLastStartsOver", {}, "JET", "BUS", true, false},
        BrushCase{"OnlyEarlierWordsLeft", {"VAN", "JET"}, "CAR", "CAR", false, false},
        BrushCase{"LastWordAlreadyShown", {"BUS", "CAR", "JET"}, "VAN", "VAN", false, true},
        BrushCase{"LastWordNotShownYet", {"BUS", "CAR", "JET"}, "", "VAN", true, false}),
    [](const ::testing::TestParamInfo<BrushCase>& info) { return std::string(info.param.name); });

using Boosters = BoosterWorld;

TEST_F(Boosters, MagicWithEveryWordFoundLogsOnlyItsClick) {
    OpenBoard(FourWords);
    // The words go straight into the data without being traced, so only the button press can
    // produce events.
    for (const char* word : {"BUS", "CAR", "VAN", "JET"}) {
        data->AddFinalWord(word, 0, -2, false);
    }
    game->OnMagicButtonClick();
    Seconds(1.2f);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"level:click:stick"});
    EXPECT_EQ(Drops(DropKind::Magic), 1);
    EXPECT_TRUE(Level().MaigicLetters.empty());
    EXPECT_TRUE(grid->isCanLink);
}

// Here even the click event is absent, unlike a press that finds nothing to do on a free board:
// the hold is checked before anything is logged.
TEST_F(Boosters, PressesWhileTheBoardIsBusyAreIgnoredWithoutAnEvent) {
    OpenBoard(FourWords);
    grid->isCanLink.Hold(BoardInputReason::Word);  // a traced word is being answered
    game->OnRefredhButtonClick();
    game->OnMagicButtonClick();
    game->OnBrushButtonClick();
    game->OnVideoButtonClick();
    game->OnExtraButtonClick();
    Seconds(1.0f);
    EXPECT_TRUE(TakeEvents().empty());
    for (DropKind kind : {DropKind::Refresh, DropKind::Magic, DropKind::Brush}) {
        EXPECT_EQ(Drops(kind), 1);
    }
}

TEST_F(Boosters, ShortOfBoosterAndCoinsNothingIsTakenAndTheLackIsLogged) {
    // No boosters and 40 coins, less than the 50 that a refresh costs. The level is copied first,
    // so the comparison at the end catches any change to it, not just a lost coin.
    OpenBoard(FourWords, {}, "", 0, 40);
    const Json before = data->CurrentLevelJson();
    game->OnRefredhButtonClick();
    game->OnMagicButtonClick();
    game->OnBrushButtonClick();
    Seconds(1.0f);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"level:click:wind", "asset:lack:Refresh",
                                                      "level:click:stick", "asset:lack:Magic",
                                                      "level:click:brush", "asset:lack:Brush"}));
    EXPECT_EQ(data->GetCoinCount(), 40);
    EXPECT_EQ(data->CurrentLevelJson(), before);
    EXPECT_TRUE(grid->isCanLink);
}

// With no booster in stock the press costs 50 of the 500 coins. It logs the coins and then the
// booster, whose remaining count is 0. The events are read with no time run in between, so both
// must be logged by the press itself.
TEST_F(Boosters, PaidWithCoinsTheCoinCostComesFirstAndTheLabelShowsThePrice) {
    OpenBoard(FourWords, {}, "", 0, 500);
    game->OnRefredhButtonClick();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"level:click:wind", "asset:cost:2001", "asset:cost:1001"}));
    EXPECT_EQ(IntField(*LastEvent("asset:cost:1001"), "remain"), 0);
    EXPECT_EQ(data->GetCoinCount(), 450);
    EXPECT_TRUE(game->RefreshGold->GetNode().ActiveSelf());
    EXPECT_EQ(game->RefreshGold->Text(), "50");
    EXPECT_FALSE(game->RefreshCount->GetNode().ActiveSelf());
}

// BUS is the only word left, so three presses reveal it letter by letter. The single booster pays
// for one press and coins for the other two, 200 together, which leaves 800 of 1000.
TEST_F(Boosters, MagicRevealsInWordOrderAndBooksTheWordWithItsLastLetter) {
    OpenBoard(FourWords, {"CAR", "VAN", "JET"}, "", 1, 1000);
    const WordInfo bus = Level().WordsInfo[0];
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(grid->isCanLink);
        game->OnMagicButtonClick();
        EXPECT_FALSE(grid->isCanLink);
        // The third press completes the word and empties the list of revealed letters, so the
        // per-letter checks apply to the first two only. No time runs after it either, which lets
        // the saved record be read while the letter is still in flight.
        if (n < 3) {
            ASSERT_EQ(Level().MaigicLetters.size(), n);
            EXPECT_EQ(Level().MaigicLetters.back().LetterPosX, bus.Letters[n - 1].LetterPosX);
            EXPECT_TRUE(grid->CellAt(Vec2{static_cast<float>(bus.Letters[n - 1].LetterPosX),
                                          static_cast<float>(bus.Letters[n - 1].LetterPosY)})
                            ->isMagic);
            Seconds(1.2f);
        }
    }
    // The last letter's press has saved the found word already: a kill during the flight
    // keeps it.
    const CurrentLevelData saved = CurrentLevelDataFromText(SavedLevelText());
    EXPECT_EQ(saved.FinalWords.back(), "BUS");
    EXPECT_TRUE(saved.MaigicLetters.empty());
    EXPECT_EQ(data->GetCoinCount(), 800);
    EXPECT_EQ(game->GetNode().GetComponent<LevelFinish>(), nullptr);
    // 0.7 + 0.5 = 1.2 s, so 1.3 s is just past the start of the level end; the check before it
    // shows that it hadn't begun at the press.
    Seconds(1.3f);  // the word shows finished at 0.7 s, the level end starts 0.5 s later
    EXPECT_NE(game->GetNode().GetComponent<LevelFinish>(), nullptr);
    // A word completed by magic isn't logged as one the player traced.
    EXPECT_EQ(Count("level:word:right"), 0);
}

TEST_F(Boosters, MagicFindingTheHintWordClosesTheHintBar) {
    OpenBoard(FourWords, {"CAR", "VAN"}, "JET", 3, 1000);
    ASSERT_TRUE(game->BurshWordPart->ActiveSelf());
    // Two three-letter words take six presses. Each needs its 1.2 s, because a press made while
    // the board is still held would be ignored and leave JET unfinished.
    for (int n = 0; n < 6; ++n) {  // BUS, then JET
        game->OnMagicButtonClick();
        Seconds(1.2f);
    }
    EXPECT_EQ(Level().FinalWords.size(), 4u);
    // A cleared hint may be either unset or empty, and both count as none.
    EXPECT_FALSE(Level().HintWord.has_value() && !Level().HintWord->empty());
    EXPECT_FALSE(game->BurshWordPart->ActiveSelf());
    EXPECT_TRUE(game->LevelTitleText->GetNode().ActiveSelf());
}

// Return works while the refresh is still running, when the board takes no input. Both presses
// come in the same frame, so the first must already block the second: one event and one scene
// load.
TEST_F(Boosters, ReturnLeavesOnceEvenDuringABoosterAnimation) {
    OpenBoard(FourWords);
    game->OnRefredhButtonClick();
    Seconds(0.2f);
    game->OnReturnButtonClick();
    game->OnReturnButtonClick();
    Seconds(3.0f);
    EXPECT_EQ(Count("level:click:back"), 1);
    EXPECT_EQ(loads, std::vector<std::string>{"LoadScene"});
    EXPECT_FALSE(grid->isCanLink);  // the re-lay never gave input back
}

TEST_F(Boosters, TheBonusWordPanelListsTheWordsAndGivesInputBackOnClose) {
    OpenBoard(FourWords);
    for (const char* word : {"CAT", "DOG", "EMU", "HIPPOPOTAMUS"}) {
        data->AddExtraWord(word);
    }
    data->AddExtraCount();
    game->OnExtraButtonClick();
    EXPECT_FALSE(grid->isCanLink);
    ASSERT_NE(ExtraWordPanel::instance, nullptr);
    ExtraWordPanel& panel = *ExtraWordPanel::instance;
    Seconds(0.7f);
    std::vector<std::string> slots;
    for (size_t i = 0; i < panel.ExtraWordParent->ChildCount(); ++i) {
        const Node& entry = panel.ExtraWordParent->Child(i);
        // Each entry's first child is its label, and a hidden label is recorded as an empty slot.
        const Node& label = entry.Child(0);
        slots.push_back(label.ActiveSelf() ? label.GetComponent<Label>()->Text() : "");
    }
    // The long word doesn't take the next free slot: it goes to index 4, and the slots on both
    // sides of it, 3 and 5, stay empty.
    EXPECT_EQ(slots, (std::vector<std::string>{"CAT", "DOG", "EMU", "", "HIPPOPOTAMUS", ""}));
    // The slider follows the separate extra count, raised once above, and not the four words in
    // the list.
    EXPECT_FLOAT_EQ(panel.ValueSlider->Value(), 1.0f);
    EXPECT_FLOAT_EQ(panel.ValueSlider->maxValue, static_cast<float>(data->ExtraFullCount));
    EXPECT_EQ(panel.ExtraTitle->Text(), "English Extra_biaoti");
    // Closing hides the panel but keeps the object, so the reference can still be read. Input is
    // back at once, with no time run after the close.
    panel.OnCloseButtonClick();
    EXPECT_TRUE(grid->isCanLink);
    EXPECT_FALSE(panel.GetNode().ActiveSelf());
}

}  // namespace
}  // namespace lp::test
