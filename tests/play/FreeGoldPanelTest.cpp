/*
 * Takes the free-coin panel through its two outcomes on the level-end fixture: closed without a
 * video, the balance stays put and the close action runs; with the video finished, the coins
 * arrive at once and the receive button then ends the panel. Each test calls OpenLevel first,
 * because Panel() dereferences the level screen, which is null until then.
 */
#include <gtest/gtest.h>

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "play/FreeGoldPanel.h"
#include "play/LevelEndWorld.h"

namespace lp::test {
namespace {

class FreeGoldPanelTest : public LevelEndWorld {
protected:
    FreeGoldPanel& Panel() { return FreeGoldPanel::Attach(*game->GoldPanel); }
    // An unset reference counts as not shown, so it is never dereferenced.
    bool Shows(const NodeRef& node) const { return node && node->ActiveSelf(); }
};

TEST_F(FreeGoldPanelTest, ClosingWithoutAVideoPaysNothingAndRunsOnlyTheCloseAction) {
    OpenLevel(3);
    // Payments are checked against this starting balance, so the tests don't depend on what a new
    // player owns.
    const int32_t coins = data->GetCoinCount();
    FreeGoldPanel& panel = Panel();
    EXPECT_EQ(&Panel(), &panel);  // made once, found again
    int closed = 0;
    int watched = 0;
    panel.ShowFreeGoldPanel(
        50, [&] { ++closed; }, [&] { ++watched; });
    Run(0.7f);
    EXPECT_TRUE(game->GoldPanel->ActiveSelf());
    EXPECT_EQ(panel.GoldTitle->Text(), "English Video_Title");
    EXPECT_TRUE(Shows(panel.CloseButton));
    EXPECT_TRUE(panel.VideoButton->GetNode().ActiveSelf());
    EXPECT_FALSE(panel.ReceiveButton->GetNode().ActiveSelf());
    panel.OnGoldCloseButtonClick();
    Run(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(data->GetCoinCount(), coins);
    EXPECT_FALSE(game->GoldPanel->ActiveSelf());
}

TEST_F(FreeGoldPanelTest, TheVideoPaysAtOnceAndTheReceiveButtonActsOnce) {
    OpenLevel(3);
    const int32_t coins = data->GetCoinCount();
    FreeGoldPanel& panel = Panel();
    int watched = 0;
    panel.ShowFreeGoldPanel(50, {}, [&] { ++watched; });
    Run(0.7f);
    panel.OnGoldVideoButtonClick();
    Run(0.1f);
    ASSERT_TRUE(ads->FinishShowing());
    Run(0.1f);
    // Credited before the receive button is pressed; only the receive button is left.
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_FALSE(Shows(panel.CloseButton));
    EXPECT_FALSE(panel.VideoButton->GetNode().ActiveSelf());
    EXPECT_TRUE(panel.ReceiveButton->GetNode().ActiveSelf());
    panel.OnGoldReceiveButtonClick();
    // A second press with no frame in between: the watched action must still run once and the
    // balance stay at 50 over the start.
    panel.OnGoldReceiveButtonClick();
    Run(1.5f);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_FALSE(game->GoldPanel->ActiveSelf());

    // A new opening starts over.
    panel.ShowFreeGoldPanel(50);
    EXPECT_FALSE(panel.isClickOK);
    EXPECT_TRUE(Shows(panel.CloseButton));
}

}  // namespace
}  // namespace lp::test
