/*
 * Checks how a single board cell changes its look between idle, linked, magic, guided and
 * finished. Each test takes cells from a settled two-by-two board, calls their state methods
 * directly and, where an animation matters, steps the virtual clock before reading flags, colours,
 * scale or rotation. The recurring rule is that a finished cell keeps its look whatever is called
 * or still running on it.
 */
#include <gtest/gtest.h>

#include "board/BoardSprites.h"
#include "board/BoardWorld.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

namespace lp::testing {
namespace {

class Cell : public BoardWorld {
protected:
    void SetUp() override {
        Build(MakeLevel(2, 2, {{"été", {{0, 0}, {1, 0}}}, {"ab", {{0, 1}, {1, 1}}}}));
        Settle();
    }
    const Sprite& Band(int index) { return GetBoardSprites().FinishSprites[index]; }
};

TEST_F(Cell, LabelIsUpperCaseWhileTheLetterKeepsItsCase) {
    EXPECT_EQ(At(0, 1)->Letter, "a");
    EXPECT_EQ(At(0, 1)->LetterText->Text(), "A");
}

// The three calls come after the finish on purpose: each would normally change flags or colours,
// and here the image, the colour and all three flags must come through unchanged.
TEST_F(Cell, FinishedCellIgnoresIdleLinkedAndMagicLooks) {
    GridLetter* cell = At(0, 1);
    cell->SetLetterFinished(Band(0), Color::FromRgb(0x20a060), GridDirection::None);
    cell->SetLetterNormal();
    cell->SetLetterLinked();
    cell->SetLetterMagic();
    EXPECT_TRUE(cell->isFinish);
    EXPECT_FALSE(cell->isLink);
    EXPECT_FALSE(cell->isMagic);
    EXPECT_EQ(cell->LetterImage->sprite.image, Band(0).image);
    EXPECT_EQ(cell->LetterImage->color, Color::FromRgb(0x20a060));
}

TEST_F(Cell, FinishedCornerPieceTakesTheColourButKeepsItsOpacity) {
    GridLetter* cell = At(0, 1);
    // Hides the corner pieces first, leaving them at zero opacity. The alpha of 0 checked below
    // then shows that finishing copies the colour channels but not the alpha.
    cell->IsShowDirObject(false);
    cell->SetLetterFinished(Band(11), Color::FromRgb(0x204080), GridDirection::RightBottom);
    ImageView* piece = cell->GridDirections[static_cast<int>(GridDirection::RightBottom)];
    EXPECT_TRUE(piece->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(piece->color.a, 0.0f);
    EXPECT_FLOAT_EQ(piece->color.b, Color::FromRgb(0x204080).b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cell->GridDirections[i]->GetNode().ActiveSelf()) << i;
    }
    GridLetter* other = At(1, 1);
    other->SetLetterFinished(Band(1), Color::FromRgb(0x204080), GridDirection::None);
    for (ImageView* p : other->GridDirections) {
        EXPECT_FALSE(p->GetNode().ActiveSelf());
    }
}

TEST_F(Cell, LinkedCellPulsesOnceAndRevealedCellIdlesHighlighted) {
    GridLetter* cell = At(0, 0);
    cell->normalLink = false;
    cell->SetLetterLinked();
    // Six frames bring the pulse to its peak of 1.1, and seven more bring it back to exactly 1.
    // The second link sets normalLink, so the scale must still be 1 three frames in, when a pulse
    // would already show.
    Seconds(0.1f);
    EXPECT_NEAR(cell->GetNode().scale.x, 1.1f, 0.01f);
    Seconds(0.12f);
    EXPECT_FLOAT_EQ(cell->GetNode().scale.x, 1.0f);
    cell->normalLink = true;
    cell->SetLetterLinked();
    Seconds(0.05f);
    EXPECT_FLOAT_EQ(cell->GetNode().scale.x, 1.0f);

    GridLetter* magic = At(1, 0);
    // A magic cell sent back to normal does not take the default colour: it keeps the current link
    // colour and the second text colour, so the hint stays visible.
    magic->SetLetterMagic();
    magic->SetLetterNormal();
    EXPECT_EQ(magic->LetterImage->color, host.CurrentColor());
    EXPECT_EQ(magic->LetterText->GetColor(), magic->TextColors[1]);
}

TEST_F(Cell, TutorialHighlightRaisesBothLayers) {
    GridLetter* cell = At(1, 1);
    cell->SetCanvsSortOrder(true);
    EXPECT_EQ(cell->CellSortOrder(), CellLayerGuide);
    EXPECT_EQ(cell->TextSortOrder(), TextLayerGuide);
    cell->SetCanvsSortOrder(false);
    EXPECT_FALSE(cell->isGuide);
    EXPECT_EQ(cell->CellSortOrder(), CellLayerIdle);
    EXPECT_EQ(cell->TextSortOrder(), TextLayerIdle);
}

TEST_F(Cell, WobbleEndsIdleUnlessFinishedMeanwhile) {
    GridLetter* wrong = At(0, 0);
    GridLetter* found = At(1, 0);
    for (GridLetter* cell : {wrong, found}) {
        cell->SetLetterLinked();
        cell->LinkWrongAniamtion();
    }
    // Finished while its wobble is still running. When the wobble ends, it idles the wrong cell
    // but must not reset this one.
    found->SetLetterFinished(Band(1), Color::FromRgb(0x20a060), GridDirection::None);
    Seconds(0.3f);
    EXPECT_FALSE(wrong->isLink);
    EXPECT_EQ(wrong->LetterImage->color, host.DefalutColor());
    EXPECT_FLOAT_EQ(wrong->GetNode().rotation, 0.0f);
    EXPECT_TRUE(found->isFinish);
    EXPECT_EQ(found->LetterImage->color, Color::FromRgb(0x20a060));
}

TEST_F(Cell, ACellTracedAgainDuringItsWobbleKeepsItsLinkedLook) {
    GridLetter* cell = At(0, 0);
    cell->SetLetterLinked();
    cell->LinkWrongAniamtion();
    Seconds(0.1f);
    cell->SetLetterLinked();  // a new trace takes it mid-wobble
    Seconds(0.3f);
    EXPECT_TRUE(cell->isLink);
    EXPECT_FLOAT_EQ(cell->GetNode().rotation, 0.0f);
}

// A pulse scales the cell and its hit box by 1.1; what counts is the cell's grid slot.
TEST_F(Cell, OnlyTheGridSlotCountsForAPulsingCell) {
    GridLetter* cell = At(0, 0);
    Node& node = cell->GetNode();
    node.scale = Vec2{1.1f, 1.1f};
    const Vec2 centre = node.WorldPosition();
    const Rect area = cell->LetterCollider->Area();
    // Converting through the parent leaves out the node's own 1.1 scale, so this is the right edge
    // of the unscaled slot.
    const Vec2 edge = node.Parent()->LocalToWorld(node.localPosition + Vec2{area.x + area.w, 0});
    // Four percent of the half width. With a half width of 50 the slot ends at 50, the pulsing box
    // at 55 and the outer test point lies at 52: inside the enlarged box but outside the slot.
    const float pastEdge = (edge.x - centre.x) * 0.04f;  // in the pulse's reach, not the slot
    EXPECT_TRUE(cell->IsInGridRect(centre));
    EXPECT_TRUE(cell->IsInGridRect(edge - Vec2{pastEdge, 0}));
    EXPECT_FALSE(cell->IsInGridRect(edge + Vec2{pastEdge, 0}));
}

}  // namespace
}  // namespace lp::testing
