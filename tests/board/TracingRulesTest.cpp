/*
 * Pins down how a trace grows, shrinks and is refused, and which finish sprite and corner piece a
 * found word's cells get. Some tests hand cells straight to AddSelectedLetter, which needs no
 * settled board; others send pointer events, one per frame, and therefore call Settle first.
 * Besides the traced cells, several tests compare the identity of the list objects shown to the
 * host, because the host uses the previous list to decide which cells pulse.
 */
#include <gtest/gtest.h>

#include "board/BoardSprites.h"
#include "board/BoardWorld.h"

namespace lp::testing {
namespace {

// A level from rows of letters, the top row first; '.' is an empty position. Every letter is a
// word of its own (the tracing rules do not look at words).
CurrentLevelData FromRows(const std::vector<std::string>& rows) {
    std::vector<Placed> words;
    const int height = static_cast<int>(rows.size());
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < static_cast<int>(rows[r].size()); ++x) {
            if (rows[r][x] != '.') {
                // Rows are written top first while y counts from the bottom, hence the flip: with
                // four rows, row 0 lands on y 3 and the last row on y 0. In the four-by-four cases
                // below, M is therefore at (0, 0).
                words.push_back({std::string(1, rows[r][x]), {{x, height - 1 - r}}});
            }
        }
    }
    return MakeLevel(static_cast<int>(rows[0].size()), height, words);
}

using Cells = std::vector<std::pair<int, int>>;

class TracingRules : public BoardWorld {};

struct StepCase {
    const char* name;
    std::vector<std::string> rows;
    Cells finished;  // cells of words found before
    Cells start;     // the trace so far, added one by one
    std::pair<int, int> target;
    // The expected return value of AddSelectedLetter. It can be false although the trace grew,
    // because a failed walk keeps the cells it took.
    bool changed;
    Cells trace;
    int addnum;  // -1: not a detour walk
};

// Each case replays a starting trace and then asks for one target. A free straight line is filled
// directly; a blocked line or a diagonal is walked cell by cell, with addnum counting the
// attempts. Going from (1, 1) to (0, 2) ends with 1 when the left cell is free, but with 2 when it
// is empty and the walk has to go up first.
TEST_F(TracingRules, ExtendsTheTraceTowardTheTouchedCell) {
    const std::vector<StepCase> cases = {
        {"straight fill along a column",
         {"ABCD", "EFGH", "IJKL", "MNOP"},
         {},
         {{2, 0}},
         {2, 3},
         true,
         {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
         -1},
        {"finished cell on the column: walk instead",
         {"ABCD", "EFGH", "IJKL", "MNOP"},
         {{2, 2}},
         {{2, 0}},
         {2, 3},
         true,
         {{2, 0}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}},
         4},
        {"diagonal up-left through the left cell",
         {"ABCD", "EFGH", "IJKL", "MNOP"},
         {},
         {{1, 1}},
         {0, 2},
         true,
         {{1, 1}, {0, 1}, {0, 2}},
         1},
        {"diagonal with the left cell empty goes up first",
         {"ABCD", "EFGH", ".JKL", "MNOP"},
         {},
         {{1, 1}},
         {0, 2},
         true,
         {{1, 1}, {1, 2}, {0, 2}},
         2},
        {"around a gap after three blocked attempts",
         {"ABCD", "EFGH", "IJKL", "M.OP"},
         {},
         {{0, 0}},
         {2, 0},
         true,
         {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}},
         4},
        {"a fourth blocked attempt fails and keeps its cells",
         {"ABCD", "EFGH", "I.KL", "M.OP"},
         {},
         {{0, 0}},
         {2, 0},
         false,
         {{0, 0}, {0, 1}},
         5},
        {"the cell itself changes nothing",
         {"AB", "CD"},
         {},
         {{0, 0}},
         {0, 0},
         false,
         {{0, 0}},
         -1},
        {"a finished target is refused",
         {"AB", "CD"},
         {{1, 0}},
         {{0, 0}},
         {1, 0},
         false,
         {{0, 0}},
         -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's board and runs a frame before building again, so that one
        // board at a time sits under the root. In the first case Find returns null and this is
        // skipped.
        if (Node* old = engine.ScreenRoot().Find("WordGridPart")) {
            old->Destroy();
            engine.RunHeadlessFrame({}, nullptr);
        }
        Build(FromRows(c.rows));
        for (auto [x, y] : c.finished) {
            At(x, y)->isFinish = true;
        }
        for (auto [x, y] : c.start) {
            ASSERT_TRUE(link->AddSelectedLetter(At(x, y)));
            // Set by hand because no pointer event is involved; in a real drag the host's
            // ShowLinkWord marks the cells as linked.
            At(x, y)->isLink = true;
        }
        // Reset after the start cells, so that a -1 still there at the end proves the last call
        // did no walk.
        link->addnum = -1;
        EXPECT_EQ(link->AddSelectedLetter(At(c.target.first, c.target.second)), c.changed);
        EXPECT_EQ(Trace(), c.trace);
        EXPECT_EQ(link->addnum, c.addnum);
    }
}

// Column 1 is empty in the two lower rows, so the way from (0, 0) to (2, 0) leads over y 2. The
// first try gives up after adding (0, 1); the second starts there with a fresh count and takes the
// remaining five cells, making seven in all.
TEST_F(TracingRules, FailedWalkLeavesItsCellsAndTheNextTryStartsFromThem) {
    Build(FromRows({"ABC", "DEF", "G.I", "J.L"}));
    Settle();
    ASSERT_TRUE(link->AddSelectedLetter(At(0, 0)));
    At(0, 0)->isLink = true;
    EXPECT_FALSE(link->AddSelectedLetter(At(2, 0)));
    EXPECT_TRUE(At(0, 1)->isLink);
    // A fresh counter from the new last cell finds the way over the top.
    EXPECT_TRUE(link->AddSelectedLetter(At(2, 0)));
    EXPECT_EQ(Trace(), (Cells{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}));
}

TEST_F(TracingRules, DraggingBackCutsTheTraceAndIdlesTheRest) {
    Build(FromRows({"ABCDE", "FGHIJ"}));
    Settle();
    const auto event = [&](PointerEvent::Type type, int x, int y) {
        Frames(1, {PointerEvent{type, *grid->CellWorldCentre(x, y)}});
    };
    event(PointerEvent::Type::Down, 0, 0);
    for (int x = 1; x < 5; ++x) {
        event(PointerEvent::Type::Move, x, 0);
    }
    ASSERT_EQ(Trace().size(), 5u);
    // Touching a cell already in the trace cuts everything after it: five cells become two, and
    // the three dropped ones must lose their linked state.
    event(PointerEvent::Type::Move, 1, 0);
    EXPECT_EQ(Trace(), (Cells{{0, 0}, {1, 0}}));
    for (int x = 2; x < 5; ++x) {
        EXPECT_FALSE(At(x, 0)->isLink) << x;
    }
    EXPECT_TRUE(At(1, 0)->isLink);
}

TEST_F(TracingRules, StraightFillShowsANewListAndADetourTheSameOne) {
    Build(FromRows({"ABC", "DEF", "G.I"}));
    Settle();
    const auto event = [&](PointerEvent::Type type, int x, int y) {
        Frames(1, {PointerEvent{type, *grid->CellWorldCentre(x, y)}});
    };
    event(PointerEvent::Type::Down, 0, 0);
    event(PointerEvent::Type::Move, 0, 1);  // straight fill of one cell
    event(PointerEvent::Type::Move, 2, 0);  // walk over (1, 1)
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_TRUE(host.shown[0].isStart);
    // The fill produces a new list object, while the detour appends to the current one. Code that
    // compares lists by address therefore sees a change after the first move but not after the
    // second.
    EXPECT_NE(host.shown[1].list, host.shown[0].list);
    EXPECT_EQ(host.shown[2].list, host.shown[1].list);
    EXPECT_EQ(Trace(), (Cells{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
}

// Dragging back and forth makes a new list object at every cut and fill (each one unlike the
// one shown before it, so the host tells the new cells), reusing old ones only when nothing
// else holds them: a list kept elsewhere (a wrong word's animation) keeps its cells.
TEST_F(TracingRules, ListsShownInTurnDifferAndAKeptListIsNotReused) {
    Build(FromRows({"ABCD", "EFGH"}));
    Settle();
    const auto event = [&](PointerEvent::Type type, int x, int y) {
        Frames(1, {PointerEvent{type, *grid->CellWorldCentre(x, y)}});
    };
    event(PointerEvent::Type::Down, 0, 0);
    event(PointerEvent::Type::Move, 1, 0);
    // This second owner is what forbids reuse of the list. keptCells is a copy by value, so a
    // later write into the kept list would show up in the final comparison.
    const SharedLinkLetters kept = link->LinkLetters;
    const LinkLetterList keptCells = *kept;
    // The trace runs along the bottom row from column 0, so touching column x leaves x + 1 cells
    // whether the move fills or cuts. Going from 3 to 1 cuts four cells to two, and going back to
    // 3 fills them to four again.
    for (const int x : {2, 3, 1, 3, 0, 2, 1, 3}) {
        event(PointerEvent::Type::Move, x, 0);
        ASSERT_EQ(Trace().size(), static_cast<size_t>(x + 1)) << x;
    }
    // One entry for the press, one for the first move and eight for the loop.
    ASSERT_EQ(host.shown.size(), 10u);
    for (size_t i = 1; i < host.shown.size(); ++i) {
        EXPECT_NE(host.shown[i].list, host.shown[i - 1].list) << i;
        // Entry 1 is the kept list itself, so the comparison with it starts at entry 2.
        if (i >= 2) {
            EXPECT_NE(host.shown[i].list, kept.get()) << i;
        }
    }
    EXPECT_EQ(*kept, keptCells);
}

TEST_F(TracingRules, PressOutsideACellStartsNothingUntilPressedAgain) {
    Build(FromRows({"AB", "CD"}));
    Settle();
    Frames(1, {PointerEvent{PointerEvent::Type::Down, {5.0f, 5.0f}}});
    // The finger is still down from the press beside the board, so sliding onto a cell must not
    // begin a trace.
    Frames(1, {PointerEvent{PointerEvent::Type::Move, *grid->CellWorldCentre(0, 0)}});
    EXPECT_FALSE(link->IsLinkingWord);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(TracingRules, TutorialStepAcceptsOnlyHighlightedCells) {
    Build(FromRows({"AB", "CD"}));
    Settle();
    host.guide = true;
    At(0, 0)->SetCanvsSortOrder(true);
    // The highlight rule holds for the very first cell too: with an empty trace, a cell that is
    // not highlighted is still refused.
    EXPECT_FALSE(link->AddSelectedLetter(At(1, 0)));
    EXPECT_TRUE(link->AddSelectedLetter(At(0, 0)));
}

// The table covers all sixteen combinations of neighbours. A cell with none and a cell with all
// four share index 14; every other combination has an index of its own.
TEST(FinishSprites, IndexFromTheFourSideNeighbours) {
    struct Case {
        bool up, left, right, down;
        int index;
    };
    const Case cases[] = {
        {false, false, true, false, 0}, {false, true, false, false, 1},
        {false, false, false, true, 2}, {true, false, false, false, 3},
        {false, true, true, false, 4},  {false, true, true, true, 5},
        {true, true, true, false, 6},   {true, false, false, true, 7},
        {true, false, true, true, 8},   {true, true, false, true, 9},
        {true, false, true, false, 10}, {false, false, true, true, 11},
        {false, true, false, true, 12}, {true, true, false, false, 13},
        {true, true, true, true, 14},   {false, false, false, false, 14},
    };
    for (const Case& c : cases) {
        // The arguments run up, left, right, down here, whereas FinishCorner takes up, down, left,
        // right. As all of them are bool, the compiler does not notice a swap.
        EXPECT_EQ(FinishSpriteIndex(c.up, c.left, c.right, c.down), c.index)
            << c.up << c.left << c.right << c.down;
    }
}

// A corner piece needs two sides that meet at the corner and a diagonal cell outside the word.
// With down and right set, RightBottom is returned, but once downRight is set as well the result
// is None.
TEST(FinishSprites, CornerPieceOnlyWhereTheDiagonalIsMissing) {
    // up, down, left, right, upLeft, upRight, downLeft, downRight
    EXPECT_EQ(FinishCorner(false, true, false, true, false, false, false, false),
              GridDirection::RightBottom);
    EXPECT_EQ(FinishCorner(false, true, false, true, false, false, false, true),
              GridDirection::None);
    EXPECT_EQ(FinishCorner(false, true, true, false, false, false, false, false),
              GridDirection::LeftBottom);
    EXPECT_EQ(FinishCorner(true, false, false, true, false, false, false, false),
              GridDirection::RightTop);
    EXPECT_EQ(FinishCorner(true, false, true, false, false, false, false, false),
              GridDirection::LeftTop);
    // Both bottom corners open: the first rule wins.
    EXPECT_EQ(FinishCorner(false, true, true, true, false, false, false, false),
              GridDirection::RightBottom);
}

TEST_F(TracingRules, LShapedWordGetsItsSpritesAndCorner) {
    Build(MakeLevel(2, 2, {{"CAT", {{0, 0}, {0, 1}, {1, 1}}}, {"O", {{1, 0}}}}));
    const std::vector<GridLetter*> word = {At(0, 0), At(0, 1), At(1, 1)};
    const auto& sprites = GetBoardSprites().FinishSprites;
    GridDirection dir = GridDirection::None;
    // The bend at (0, 1) has neighbours below and to the right, which gives index 11. Its diagonal
    // (1, 0) is on the board but belongs to the other word, so it counts as missing and the corner
    // piece is needed.
    EXPECT_EQ(link->GetFinishSprite(*At(0, 1), word, dir).image, sprites[11].image);
    EXPECT_EQ(dir, GridDirection::RightBottom);
    EXPECT_EQ(link->GetFinishSprite(*At(0, 0), word, dir).image, sprites[3].image);
    // dir still held RightBottom from the call before, so None here shows that GetFinishSprite
    // overwrites it even when there is no corner.
    EXPECT_EQ(dir, GridDirection::None);
    EXPECT_EQ(link->GetFinishSprite(*At(1, 1), word, dir).image, sprites[1].image);
}

}  // namespace
}  // namespace lp::testing
