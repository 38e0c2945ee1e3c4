/*
 * Plays whole moves on a letter grid and checks the cells, the input lock and the calls that reach
 * the host. Each test builds a level, usually lets it settle, and tells the fake host in advance
 * how to judge a word; a drag then sends the pointer over cells, and the test steps time forward
 * to look at the state between and after the animations. The host also supplies the next layout
 * and the found words with their colours. Much of this is about timing: input must stay off while
 * cells move and come back at a set moment. Outcomes and layouts have to be set before the drag
 * that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardWorld.h"
#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace lp::testing {
namespace {

using Cells = std::vector<std::pair<int, int>>;

// BAT on the bottom row, TAB on the row above, and a spare word.
CurrentLevelData BatTab() {
    return MakeLevel(3, 3,
                     {{"BAT", {{0, 0}, {1, 0}, {2, 0}}},
                      {"TAB", {{0, 1}, {1, 1}, {2, 1}}},
                      {"OWL", {{0, 2}, {1, 2}, {2, 2}}}});
}

// Gives the tests below their own suite name while the set-up stays in BoardWorld.
class Board : public BoardWorld {};

TEST_F(Board, SizesAndCentresTheGridInTheBoardArea) {
    struct Case {
        int sizeX, sizeY;
        float side, shiftX, shiftY;
    };
    // Both grids have 8 cells on the longer side, so the side is 75 in each. 5 columns take 375
    // and leave 112.5 on either side of a width of 600; 8 rows take 600 and leave 50 above and
    // below in a height of 700. The second case swaps the two: 0 across and (700 - 375) / 2 =
    // 162.5 up.
    for (const Case c : {Case{5, 8, 75.0f, 112.5f, 50.0f}, Case{8, 5, 75.0f, 0.0f, 162.5f}}) {
        SCOPED_TRACE(std::to_string(c.sizeX) + "x" + std::to_string(c.sizeY));
        // The second case must not find the first grid still in the tree, so it is destroyed and a
        // frame is run before the next Build.
        if (Node* old = engine.ScreenRoot().Find("WordGridPart")) {
            old->Destroy();
            engine.RunHeadlessFrame({}, nullptr);
        }
        Build(MakeLevel(c.sizeX, c.sizeY, {{"AB", {{0, 0}, {1, 0}}}}));
        EXPECT_FLOAT_EQ(grid->currentSize, c.side);
        EXPECT_FLOAT_EQ(grid->GridParent->localPosition.x, 60.0f + c.shiftX);
        EXPECT_FLOAT_EQ(grid->GridParent->localPosition.y, 250.0f + c.shiftY);
        // Every position has a cell, empty ones hidden.
        ASSERT_EQ(grid->GridLetters.size(), static_cast<size_t>(c.sizeX * c.sizeY));
        // The one word covers (0,0) and (1,0), which leaves (2,2) empty in both shapes.
        const GridLetter* empty = At(2, 2);
        EXPECT_TRUE(empty->isNull);
        EXPECT_FALSE(empty->GetNode().ActiveSelf());
        EXPECT_EQ(empty->Letter, "");
        EXPECT_EQ(empty->WordIndex, -1);
        EXPECT_FALSE(empty->ThisInfo.has_value());
        EXPECT_EQ(At(1, 0)->WordIndex, 1);
    }
}

TEST_F(Board, LevelWithEveryWordFoundEndsAtOnce) {
    CurrentLevelData level = MakeLevel(2, 1, {{"AB", {{0, 0}, {1, 0}}}});
    // The only word is already in the found list, so there is nothing to play: the end is reported
    // during Build and no cells are made.
    level.FinalWords = {"AB"};
    level.LinkColor = {0};
    Build(level);
    EXPECT_EQ(host.finishGame, 1);
    EXPECT_TRUE(grid->GridLetters.empty());
}

TEST_F(Board, LetterShowRisesColumnsAndPlaysOneSoundPerColumn) {
    Build(MakeLevel(7, 1, {{"ABCDEFG", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}}}));
    grid->SetGridPosition();
    // Before the show a column waits far below its place. The checks at 1.25 s and 1.30 s then pin
    // the moment when the last of the seven has risen and the bottom part is called for.
    EXPECT_LT(At(6, 0)->GetNode().localPosition.y, -1000.0f);
    Seconds(0.75f + 0.50f);
    EXPECT_EQ(host.bottomPart, 0);
    Seconds(0.05f);
    EXPECT_EQ(host.bottomPart, 1);
    EXPECT_EQ(host.Count(BoardSound::ShowGrid), 7);
    EXPECT_FLOAT_EQ(At(6, 0)->GetNode().localPosition.y, grid->CellCentre({6, 0}).y);
}

TEST_F(Board, ReopenedLevelShowsFoundWordsInTheirColoursAndMagicLetters) {
    CurrentLevelData level = BatTab();
    // The found word is in lower case while the level spells it TAB, so the match must ignore
    // case. LinkColor runs parallel to FinalWords: entry 0 of each belongs to the same word.
    level.FinalWords = {"tab"};
    level.LinkColor = {3};
    // Marks the O and the W of OWL, the third word, so its last letter must stay unmarked.
    level.MaigicLetters = {level.WordsInfo[2].Letters[0], level.WordsInfo[2].Letters[1]};
    Build(level);
    for (int x = 0; x < 3; ++x) {
        EXPECT_TRUE(At(x, 1)->isFinish);
        EXPECT_FALSE(At(x, 0)->isFinish);
        EXPECT_EQ(At(x, 1)->LetterImage->color, host.WordColor(3));
    }
    EXPECT_TRUE(At(0, 2)->isMagic);
    EXPECT_TRUE(At(1, 2)->isMagic);
    EXPECT_FALSE(At(2, 2)->isMagic);
    EXPECT_EQ(host.magicWordnum, 2);
    EXPECT_EQ(host.magicWord, "OWL");
}

TEST_F(Board, FoundWordIsFinishedAndInputReturnsWithThePulse) {
    Build(BatTab());
    Settle();
    host.outcomes["BAT"] = {true, LinkWordFlags{}};
    Drag({{0, 0}, {1, 0}, {2, 0}});
    // BAT was traced over its own cells in their order, so no new layout is needed.
    EXPECT_EQ(host.refreshes, 0);
    EXPECT_EQ(host.Count(BoardSound::LinkRight), 1);
    EXPECT_EQ(host.linkColorRefreshes, 1);
    EXPECT_TRUE(At(1, 0)->isFinish);
    // Found cells take the found-word colour a reopening or a re-layout draws them in.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(At(x, 0)->LetterImage->color, host.WordColor(host.colorIndex)) << x;
    }
    // The cell is lifted above its neighbours for the pulse and drops back by the time input
    // returns.
    EXPECT_EQ(At(1, 0)->CellSortOrder(), CellLayerPulse);
    EXPECT_TRUE(link->LinkLetters->empty());
    EXPECT_FALSE(grid->isCanLink);
    Seconds(0.34f);
    EXPECT_TRUE(grid->isCanLink);
    EXPECT_EQ(At(1, 0)->CellSortOrder(), CellLayerIdle);
    // Finished cells cannot start a new trace.
    Drag({{0, 0}});
    // Still the one word from before: a drag on a finished cell sends nothing to be judged.
    EXPECT_EQ(host.judged.size(), 1u);
}

TEST_F(Board, LastWordStartsTheLevelEndAfterItsFollowUp) {
    Build(BatTab());
    Settle();
    LinkWordFlags flags;
    // The host, not the board, decides that this was the last word. The board holds the ending
    // back for the found-word animation, so it is not yet called at 0.75 s and has been by 0.90 s.
    flags.finishgame = true;
    host.outcomes["OWL"] = {true, flags};
    Drag({{0, 2}, {1, 2}, {2, 2}});
    Seconds(0.75f);
    EXPECT_EQ(host.finishGame, 0);
    Seconds(0.15f);
    EXPECT_EQ(host.finishGame, 1);
}

TEST_F(Board, WordTracedOverOtherWordsCellsIsFoundAndReLaid) {
    Build(BatTab());
    Settle();
    // Set before the drag, because releasing the pointer is what asks the host for a new layout.
    // It is the same layout again, so what has to change is which cells count as found.
    host.nextLayout = BatTab();
    host.outcomes["TAB"] = {true, LinkWordFlags{}};
    Drag({{2, 0}, {1, 0}, {0, 0}});  // BAT's cells backwards
    EXPECT_EQ(host.refreshes, 1);
    for (int x = 0; x < 3; ++x) {
        EXPECT_TRUE(At(x, 0)->isFinish);
    }
    // What the level screen recorded for the found word.
    host.level.FinalWords = {"TAB"};
    host.level.LinkColor = {2};
    const size_t cells = grid->GridLetters.size();
    // Input stays off while the cells move, though the found pulse ends long before: a still
    // finger must not pick up sliding cells. The re-layout's end (0.3 + 0.7 + 0.5 s) gives it.
    for (int step = 0; step < 14; ++step) {
        Seconds(0.1f);
        EXPECT_FALSE(grid->isCanLink) << "input back after " << 0.1f * (step + 1) << " s";
    }
    // The lock is held per reason and opens when no holder is left. The word's hold has ended
    // here, yet the re-layout's own hold keeps input off.
    EXPECT_TRUE(grid->isCanLink.IsHeldBy(BoardInputReason::Relayout));
    EXPECT_FALSE(grid->isCanLink.IsHeldBy(BoardInputReason::Word));  // the pulse is over
    Seconds(0.15f);
    EXPECT_TRUE(grid->isCanLink) << grid->isCanLink.Describe();
    EXPECT_EQ(grid->GridLetters.size(), cells);
    for (int x = 0; x < 3; ++x) {
        // The found mark has moved from the row that was traced to the row that TAB owns in the
        // layout.
        EXPECT_FALSE(At(x, 0)->isFinish) << x;
        EXPECT_TRUE(At(x, 1)->isFinish) << x;
        EXPECT_EQ(At(x, 1)->LetterImage->color, host.WordColor(2));
        EXPECT_FLOAT_EQ(At(x, 1)->GetNode().rotation, 0.0f);
    }
}

TEST_F(Board, SingleCellWordIsNeverReLaid) {
    Build(MakeLevel(2, 1, {{"A", {{0, 0}}}, {"B", {{1, 0}}}}));
    Settle();
    host.outcomes["A"] = {true, LinkWordFlags{}};
    Drag({{0, 0}});
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(Board, ReLayoutMovesCellsToTheNewLayoutAndClearsHighlights) {
    Build(BatTab());
    Settle();
    // The new layout: the three words as columns, in a 3 x 3 grid.
    host.nextLayout = MakeLevel(3, 3,
                                {{"BAT", {{2, 0}, {2, 1}, {2, 2}}},
                                 {"TAB", {{1, 2}, {1, 1}, {1, 0}}},
                                 {"OWL", {{0, 0}, {0, 1}, {0, 2}}}});
    host.level.FinalWords = {"OWL"};
    host.level.LinkColor = {1};
    At(0, 0)->SetCanvsSortOrder(true);
    // Keeps a pointer to the W, second in OWL, to follow it through the move. The new layout puts
    // that letter at (0,1), and the same cell object must arrive there instead of being replaced.
    GridLetter* owlW = At(1, 2);
    grid->RefreshGridEvent();
    // Just past the 1.5 s a re-layout takes.
    Seconds(1.6f);
    EXPECT_EQ(owlW->LetterPos.x, 0.0f);
    EXPECT_EQ(owlW->LetterPos.y, 1.0f);
    EXPECT_TRUE(owlW->isFinish);
    EXPECT_FALSE(owlW->isGuide);
    for (GridLetter* cell : grid->GridLetters) {
        EXPECT_EQ(cell->TextSortOrder(), TextLayerIdle);
    }
    EXPECT_FLOAT_EQ(owlW->GetNode().localPosition.x, grid->CellCentre({0, 1}).x);
    EXPECT_TRUE(grid->isCanLink);
}

// Reduced motion: a re-layout still moves the cells to their new places, without the turn.
TEST_F(Board, ReLayoutTurnsTheCellsUnlessMotionIsReduced) {
    // Locals are destroyed in reverse order, so the settings go first, then the store they refer
    // to, and the folder with its file last.
    lp::test::TempFolder folder{"board-motion"};
    std::string error;
    const auto prefs = PreferenceStore::Open(folder / "prefs.sqlite3", error);
    ASSERT_TRUE(prefs) << error;
    AccessSettings access(*prefs);
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ASSERT_TRUE(access.Set(AccessSettings::Choice::ReducedMotion, reduced));
        if (Node* old = engine.ScreenRoot().Find("WordGridPart")) {
            old->Destroy();
            engine.RunHeadlessFrame({}, nullptr);
        }
        Build(BatTab());
        Settle();
        host.nextLayout = BatTab();
        grid->RefreshGridEvent();
        // The turn ends back at 0, so looking at the end alone could not tell the two modes apart.
        // The largest angle seen over the frames can.
        float turned = 0.0f;
        for (int frame = 0; frame < 96; ++frame) {
            Frames(1);
            for (GridLetter* cell : grid->GridLetters) {
                turned = std::max(turned, std::abs(cell->GetNode().rotation));
            }
        }
        EXPECT_EQ(turned > 0.0f, !reduced);
        for (GridLetter* cell : grid->GridLetters) {
            EXPECT_FLOAT_EQ(cell->GetNode().localPosition.x, grid->CellCentre(cell->LetterPos).x);
            EXPECT_FLOAT_EQ(cell->GetNode().localPosition.y, grid->CellCentre(cell->LetterPos).y);
        }
    }
}

// A linked cell pulses to 1.1 of its size; its hit box with it. The gap next to it is still
// the gap: the pointer passing there does not cut the trace back to it.
TEST_F(Board, ThePulseOfACellDoesNotReachIntoTheGap) {
    Build(BatTab());
    Settle();
    std::vector<PointerEvent> steps;
    // Sent by hand without a release, so that the trace is still open when the gap is tried.
    for (int x = 0; x < 3; ++x) {
        PointerEvent event;
        event.type = x == 0 ? PointerEvent::Type::Down : PointerEvent::Type::Move;
        event.position = *grid->CellWorldCentre(x, 0);
        Frames(1, {event});
    }
    Frames(2);  // the middle cell's pulse is on its way up
    // Without a pulse under way the check below would pass for the wrong reason, so this stops the
    // test.
    ASSERT_GT(At(1, 0)->GetNode().scale.x, 1.01f);
    PointerEvent gap;
    gap.type = PointerEvent::Type::Move;
    gap.position = (*grid->CellWorldCentre(1, 0) + *grid->CellWorldCentre(2, 0)) * 0.5f;
    Frames(1, {gap});
    // Had the pointer hit the middle cell again, the trace would have been cut back to its first
    // two cells.
    EXPECT_EQ(Trace(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(Board, WrongWordWobblesFromTheLastCellAndReturnsInput) {
    Build(BatTab());
    Settle();
    // Spells OWAT, for which no outcome was set, so the host judges it wrong.
    Drag({{0, 2}, {1, 2}, {1, 1}, {0, 1}});
    EXPECT_EQ(host.Count(BoardSound::LinkWrong), 1);
    EXPECT_FALSE(grid->isCanLink);
    Frames(2);
    EXPECT_NE(At(0, 1)->GetNode().rotation, 0.0f);  // the last traced cell wobbles first
    EXPECT_FLOAT_EQ(At(0, 2)->GetNode().rotation, 0.0f);
    Seconds(0.15f);
    EXPECT_FALSE(grid->isCanLink);
    // Input comes back before the wobble has run through all four cells; the rotations are checked
    // only after a further 0.3 s.
    Seconds(0.1f);
    EXPECT_TRUE(grid->isCanLink);
    EXPECT_TRUE(link->LinkLetters->empty());
    Seconds(0.3f);
    for (auto [x, y] : Cells{{0, 2}, {1, 2}, {1, 1}, {0, 1}}) {
        EXPECT_FALSE(At(x, y)->isLink);
        EXPECT_FLOAT_EQ(At(x, y)->GetNode().rotation, 0.0f);
    }
}

TEST_F(Board, ExtraWordRepeatedPlaysItsOwnSound) {
    Build(BatTab());
    Settle();
    LinkWordFlags flags;
    flags.isExtraed = true;
    // Refused as a level word but flagged as an extra word found before, so its own sound must
    // replace the wrong-word sound, not join it.
    host.outcomes["OW"] = {false, flags};
    Drag({{0, 2}, {1, 2}});
    EXPECT_EQ(host.Count(BoardSound::ExtraRepeat), 1);
    EXPECT_EQ(host.Count(BoardSound::LinkWrong), 0);
}

TEST_F(Board, ExtraWordLettersFlyAndInputWaitsForThem) {
    Build(BatTab());
    Settle();
    LinkWordFlags flags;
    flags.isExtra = true;
    flags.isExtraFull = true;
    // The board must follow the host's verdict and not its own layout: TAB is one of the level's
    // words, yet judged as an extra its cells stay unfinished.
    host.outcomes["TAB"] = {false, flags};
    Drag({{0, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(host.Count(BoardSound::LinkExtra), 1);
    Seconds(0.7f);  // (3 - 1) x 0.1 + 0.56 = 0.76
    EXPECT_FALSE(grid->isCanLink);
    EXPECT_TRUE(host.extraAnimations.empty());
    Seconds(0.1f);
    EXPECT_TRUE(grid->isCanLink);
    // One entry for the whole word, not one for each letter that flew.
    EXPECT_EQ(host.extraAnimations, std::vector<bool>{true});
    EXPECT_FALSE(At(1, 1)->isFinish);
    EXPECT_TRUE(link->LinkLetters->empty());
}

}  // namespace
}  // namespace lp::testing
