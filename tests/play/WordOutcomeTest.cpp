#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/BoardCells.h"
#include "board/BoardSprites.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "play/PlayWorld.h"

namespace lp::test {
namespace {

using WordOutcomeTest = PlayWorld;

struct Step {
    const char* word;
    bool returns;
    LinkWordFlags flags;
    int32_t comboAfter;
    std::vector<std::string> events;  // logged by this step, in order
};

bool SameFlags(const LinkWordFlags& a, const LinkWordFlags& b) {
    return a.isExtra == b.isExtra && a.isExtraFull == b.isExtraFull && a.isExtraed == b.isExtraed &&
           a.finishgame == b.finishgame && a.finishcombo == b.finishcombo;
}

LinkWordFlags Flags(bool isExtra, bool isExtraFull, bool isExtraed, bool finishgame,
                    bool finishcombo) {
    return LinkWordFlags{isExtra, isExtraFull, isExtraed, finishgame, finishcombo};
}

// One level played through every outcome; the combo counter and the log follow each step.
TEST_F(WordOutcomeTest, EveryOutcomeWithItsFlagsComboAndEvents) {
    OpenScreen();
    TakeEvents();
    const LinkWordFlags none{};
    const std::vector<Step> steps = {
        // First new word: counter -2 -> -1, no banner.
        {"cat", true, none, -1, {"level:word:right"}},
        // Second in a row: counter 0, banner with combo index 0, logged as 1.
        {"DOG",
         true,
         Flags(false, false, false, false, true),
         0,
         {"level:word:right", "level:word:combo"}},
        // A found word again: judged as wrong, looks right, counter kept.
        {"Cat", false, none, 0, {"level:word:wrong"}},
        // A new bonus word leaves the counter alone.
        {"act", false, Flags(true, false, false, false, false), 0, {}},
        // A one-letter trace does not reset the counter.
        {"Z", false, none, 0, {"level:word:wrong"}},
        // The same bonus word again resets it.
        {"ACT", false, Flags(false, false, true, false, false), -2, {"level:word:wrong"}},
        // The last level word: finishgame, counter starts over at -1.
        {"pig", true, Flags(false, false, false, true, false), -1, {"level:word:right"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.word);
        LinkWordFlags flags = Flags(true, true, true, true, true);  // must be cleared
        EXPECT_EQ(game->CheckWordFinish(Traced(step.word), flags), step.returns);
        EXPECT_TRUE(SameFlags(flags, step.flags));
        EXPECT_EQ(game->ComboNum, step.comboAfter);
        EXPECT_EQ(TakeEvents(), step.events);
    }
    // A plain wrong word of two or more letters resets a running counter.
    game->ComboNum = 3;
    LinkWordFlags flags;
    EXPECT_FALSE(game->CheckWordFinish(Traced("QX"), flags));
    EXPECT_EQ(game->ComboNum, -2);

    const CurrentLevelData& level = data->GetCurrentLevelData();
    EXPECT_EQ(level.FinalWords, (std::vector<std::string>{"cat", "DOG", "pig"}));
    // The level screen saved every found word itself, without the board asking.
    EXPECT_EQ(
        CurrentLevelDataFromText(prefs->GetString("Englishgamecurrentlevelworddata")).FinalWords,
        level.FinalWords);
    ASSERT_EQ(level.LinkColor.size(), 3u);
    // The reset is saved with the level: reopening it does not revive the broken combo.
    EXPECT_EQ(level.CombomNum, -2);
    EXPECT_NE(prefs->GetString("Englishgamecurrentlevelworddata").find("\"CombomNum\":-2"),
              std::string::npos);
    EXPECT_EQ(game->UsedColorIndex, level.LinkColor);
    const RecordedEvent* right = LastEvent("level:word:right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(IntField(*right, "levelId"), 1);
    const RecordedEvent* combo = LastEvent("level:word:combo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(IntField(*combo, "comboNum"), 1);
    EXPECT_EQ(game->ComboText->Text(), "ENGLISH COMBOMTEXT");
}

TEST_F(WordOutcomeTest, TheMeterFillsOncePaysTwentyFiveCoinsAndEmpties) {
    OpenScreen();
    const int32_t coins = data->GetCoinCount();
    const int32_t threshold = data->ExtraFullCount;
    ASSERT_EQ(threshold, 3);
    LinkWordFlags flags;
    EXPECT_FALSE(game->CheckWordFinish(Traced("act"), flags));
    EXPECT_TRUE(flags.isExtra && !flags.isExtraFull);
    EXPECT_FALSE(game->CheckWordFinish(Traced("mouse"), flags));
    EXPECT_TRUE(flags.isExtra && !flags.isExtraFull);
    EXPECT_EQ(data->GetCoinCount(), coins);

    EXPECT_FALSE(game->CheckWordFinish(Traced("kedi"), flags));
    EXPECT_TRUE(flags.isExtra && flags.isExtraFull);
    EXPECT_EQ(data->GetCoinCount(), coins + 25);
    EXPECT_EQ(data->GetExtraCount(), 0);
    const RecordedEvent* paid = LastEvent("asset:add:2001");
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(IntField(*paid, "amount"), 25);
    EXPECT_EQ(IntField(*paid, "remain"), coins + 25);
    EXPECT_EQ(std::get<std::string>(*paid->Fields.Find("reason")), "level:word:extra");

    // The meter shows full, then drops to the new count.
    game->PlayExtraValueAnimation(true);
    Seconds(0.1f);
    EXPECT_GT(game->ExtraImage->fillAmount, 0.0f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(game->ExtraImage->fillAmount, 0.0f);
    EXPECT_EQ(game->ExtraText->Text(), "3");

    // Traced again, a paid word pays nothing.
    EXPECT_FALSE(game->CheckWordFinish(Traced("KEDI"), flags));
    EXPECT_TRUE(flags.isExtraed && !flags.isExtra && !flags.isExtraFull);
    EXPECT_EQ(data->GetCoinCount(), coins + 25);
}

TEST_F(WordOutcomeTest, FindingTheMagicOrHintWordClearsItsState) {
    data->UseMagicLetterDrop(data->GetCurrentLevelData().WordsInfo[1].Letters[0]);
    data->UseHintWordDrop("CAT");
    OpenScreen();
    game->BottomPartAnimation();  // as the board does after its letter-show
    Seconds(0.3f);
    EXPECT_FALSE(game->lastIsFinish);
    EXPECT_TRUE(game->BurshWordPart->ActiveSelf());
    EXPECT_EQ(game->BurshWordText->Text(), "CAT");
    EXPECT_FALSE(game->LevelTitleText->GetNode().ActiveSelf());

    game->MagicWord = "DOG";
    game->MagicWordnum = 1;
    LinkWordFlags flags;
    EXPECT_TRUE(game->CheckWordFinish(Traced("dog"), flags));
    EXPECT_EQ(game->MagicWord, "");
    EXPECT_EQ(game->MagicWordnum, 0);
    EXPECT_TRUE(data->GetCurrentLevelData().MaigicLetters.empty());
    EXPECT_TRUE(game->BurshWordPart->ActiveSelf());  // not the hint word

    EXPECT_TRUE(game->CheckWordFinish(Traced("cat"), flags));
    EXPECT_EQ(game->BurshWord, "");
    EXPECT_FALSE(game->BurshWordPart->ActiveSelf());
    EXPECT_TRUE(game->LevelTitleText->GetNode().ActiveSelf());
    EXPECT_EQ(data->GetCurrentLevelData().HintWord.value_or(""), "");
}

TEST_F(WordOutcomeTest, AFoundHintWordIsNotShownAgain) {
    data->AddFinalWord("cat", 0, -1, false);
    data->UseHintWordDrop("CAT");
    OpenScreen();
    game->BottomPartAnimation();
    Seconds(0.3f);
    EXPECT_TRUE(game->lastIsFinish);
    EXPECT_FALSE(game->BurshWordPart->ActiveSelf());
}

TEST_F(WordOutcomeTest, NoColourRepeatsUntilAllAreUsed) {
    colors->LinkColors.resize(4);  // the theme handed to the screen
    OpenScreen();
    for (int round = 0; round < 20; ++round) {
        game->UsedColorIndex.clear();
        std::vector<int32_t> picks;
        for (int word = 0; word < 6; ++word) {
            game->RefreshLinkColor();
            picks.push_back(game->ColorIndex);
            game->UsedColorIndex.push_back(game->ColorIndex);  // as a found word records it
        }
        const std::set<int32_t> firstFour(picks.begin(), picks.begin() + 4);
        EXPECT_EQ(firstFour.size(), 4u);
        EXPECT_NE(picks[5], picks[4]);
        for (int32_t pick : picks) {
            EXPECT_GE(pick, 0);
            EXPECT_LT(pick, 4);
        }
    }
    // Colours already used by the saved found words are avoided on reopening.
    game->UsedColorIndex = {0, 1, 3};
    game->RefreshLinkColor();
    EXPECT_EQ(game->ColorIndex, 2);
    EXPECT_EQ(game->CurrentColor, colors->LinkColors[2]);
}

// Only cells that were not in the list shown last time pulse: a new list (straight fill,
// backtrack) pulses its new cells, a list extended in place (detour walk) pulses none.
TEST_F(WordOutcomeTest, TheBarShowsTheTraceAndOnlyNewCellsPulse) {
    OpenScreen();
    std::vector<GridLetter*> cells;
    for (const char* letter : {"c", "a", "t"}) {
        Node& node = engine->ScreenRoot().AddChild(MakeGridLetterNode(GetBoardSprites()));
        auto* cell = node.GetComponent<GridLetter>();
        cell->isNull = false;
        cell->Letter = letter;
        cells.push_back(cell);
    }
    auto first = std::make_shared<LinkLetterList>(LinkLetterList{cells[0]});
    game->ShowLinkWord(first, true);
    EXPECT_FALSE(cells[0]->normalLink);
    EXPECT_TRUE(cells[0]->isLink);

    auto filled = std::make_shared<LinkLetterList>(LinkLetterList{cells[0], cells[1]});
    game->ShowLinkWord(filled, false);
    EXPECT_TRUE(cells[0]->normalLink);
    EXPECT_FALSE(cells[1]->normalLink);

    filled->push_back(cells[2]);  // the walk extends the same list
    game->ShowLinkWord(filled, false);
    EXPECT_TRUE(cells[1]->normalLink);
    EXPECT_TRUE(cells[2]->normalLink);
    EXPECT_EQ(game->lastLetters, filled);

    EXPECT_TRUE(game->LinkWordPart->ActiveSelf());
    EXPECT_EQ(game->LinkWordText->Text(), "CAT");
    EXPECT_FLOAT_EQ(game->LinkWordPart->size.x, game->LinkWordText->PreferredSize().x + 50.0f);
    const Color bar = game->LinkWordPart->GetComponent<ImageView>()->color;
    EXPECT_EQ((Color{bar.r, bar.g, bar.b, 1.0f}), game->CurrentColor);

    // A start shows every cell as new again.
    game->ShowLinkWord(filled, true);
    EXPECT_FALSE(cells[2]->normalLink);
    // An empty trace changes nothing.
    game->ShowLinkWord(std::make_shared<LinkLetterList>(), false);
    EXPECT_EQ(game->lastLetters, filled);
}

}  // namespace
}  // namespace lp::test
