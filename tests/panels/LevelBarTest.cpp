#include <gtest/gtest.h>

#include "board/GridController.h"
#include "platform/Bind.h"
#include "platform/Layout.h"
#include "play/CoinFlyObject.h"
#include "play/PlayWorld.h"
#include "screens/HeadManager.h"
#include "screens/HeadRegistration.h"

namespace lp::test {
namespace {

// The bar on the real level screen, with the level screen's own answers to its gate.
class LevelBar : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        RegisterRewardComponentTypes();
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        SceneServices::Current().Analytics = &analytics;
    }
    void TearDown() override {
        PlayWorld::TearDown();
        LayoutLibrary::Instance().Clear();
        SceneServices::Current().Analytics = nullptr;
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

TEST_F(LevelBar, GateFollowsTheTutorialAndTheBoardAndTheOfferComesToTheFront) {
    HeadManager& head = OpenWithBar();
    Node& holder = *game->GoldPanel;
    TakeEvents();

    game->isGuide = true;
    grid->isCanLink = true;
    head.OnCoinButtonClick(true);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(holder.ActiveSelf());

    game->isGuide = false;
    grid->isCanLink = false;
    head.OnThemeButtonClick();  // the board is busy
    EXPECT_TRUE(TakeEvents().empty());

    game->FinishPart->SetActive(true);  // the level-end view is up
    head.OnCoinButtonClick(true);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"settlement:click:store"});
    EXPECT_TRUE(holder.ActiveSelf());
    EXPECT_FALSE(grid->isCanLink);
    // The offer is drawn in front of the level end, the bar's balance in front of the offer.
    const Node& headPart = Bind(game->GetNode(), "HeadPart");
    EXPECT_GT(holder.sortingOrder.value_or(0), game->FinishPart->sortingOrder.value_or(0));
    EXPECT_GT(holder.sortingOrder.value_or(0), game->GiftPanel->sortingOrder.value_or(0));
    EXPECT_GT(headPart.sortingOrder.value_or(0), holder.sortingOrder.value_or(0));
}

}  // namespace
}  // namespace lp::test
