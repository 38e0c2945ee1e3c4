/*
 * Runs the header bar on the real level screen and checks when its buttons may act and how the
 * store it opens is layered. OpenWithBar opens the screen, puts a GridController on the word grid,
 * then adds the HeadManager with the level screen's own gate. The test then changes the tutorial
 * flag, the board's input holds and the level-end view in turn, and reads the outcome from the
 * recorded events and the node tree.
 */
#include <gtest/gtest.h>

#include "app/HeadRegistration.h"
#include "board/GridController.h"
#include "platform/Bind.h"
#include "platform/Layout.h"
#include "play/PlayWorld.h"
#include "screens/CoinFlyObject.h"
#include "screens/HeadManager.h"

namespace lp::test {
namespace {

// The bar on the real level screen, with the level screen's own answers to its gate.
class LevelBar : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        RegisterRewardComponentTypes();
        // The library is one shared instance, so it is cleared before the folder is set and again
        // in TearDown, keeping layouts from passing between tests.
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        sceneServices.Analytics = &analytics;
    }
    void TearDown() override {
        PlayWorld::TearDown();
        LayoutLibrary::Instance().Clear();
        sceneServices.Analytics = nullptr;
    }
    HeadManager& OpenWithBar() {
        OpenScreen();
        Node& tree = game->GetNode();
        grid = &Bind(tree, "WordGridPart").AddComponent<GridController>();
        HeadManager& head = tree.AddComponent<HeadManager>(LevelScreenHead(), "header");
        Frames(1);
        return head;
    }
    GridController* grid = nullptr;
};

TEST_F(LevelBar, GateFollowsTheTutorialAndTheBoardAndTheStoreComesToTheFront) {
    HeadManager& head = OpenWithBar();
    Node& holder = Bind(game->GetNode(), "PanelParent");
    // Drops what was recorded while opening, so the later comparisons see just the events of the
    // clicks.
    TakeEvents();

    game->isGuide = true;
    // With the Entry hold released, the tutorial flag is the gate under test.
    grid->isCanLink.Release(BoardInputReason::Entry);
    head.OnCoinButtonClick(true);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(holder.Find("StorePanel"), nullptr);

    game->isGuide = false;
    // Now the other way round: the tutorial is off and the board is held.
    grid->isCanLink.Hold(BoardInputReason::Word);
    head.OnThemeButtonClick();  // the board is busy
    EXPECT_TRUE(TakeEvents().empty());

    // The Word hold is still in place here, so the click that was refused a moment ago passes
    // because of the level-end view.
    game->FinishPart->SetActive(true);  // the level-end view is up
    head.OnCoinButtonClick(true);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"settlement:click:store", "store:open"}));
    ASSERT_NE(holder.Find("StorePanel"), nullptr);
    EXPECT_TRUE(holder.Find("StorePanel")->ActiveSelf());
    EXPECT_FALSE(grid->isCanLink);
    // The store is drawn in front of the level end, the bar's balance in front of the store.
    const Node& headPart = Bind(game->GetNode(), "HeadPart");
    // A node without a sorting order of its own counts as 0, and the comparisons are strict, so a
    // tie fails too.
    EXPECT_GT(holder.sortingOrder.value_or(0), game->FinishPart->sortingOrder.value_or(0));
    EXPECT_GT(holder.sortingOrder.value_or(0), game->GiftPanel->sortingOrder.value_or(0));
    EXPECT_GT(headPart.sortingOrder.value_or(0), holder.sortingOrder.value_or(0));
}

}  // namespace
}  // namespace lp::test
