// Board input has one owner with named reasons: nothing that ends (a top-bar panel, the
// free-coin panel) switches it on while the level entry or the level end still holds it.
#include <gtest/gtest.h>

#include "app/HeadRegistration.h"
#include "board/BoardInput.h"
#include "board/GridController.h"
#include "platform/Bind.h"
#include "play/FreeGoldPanel.h"
#include "play/LevelEndWorld.h"
#include "play/StorePanel.h"
#include "screens/HeadManager.h"
#include "screens/SettingPanel.h"

namespace lp::test {
namespace {

TEST(BoardInputReasons, OnOnlyWhileNoReasonHoldsIt) {
    BoardInput input;  // a board starts held by its entry
    EXPECT_FALSE(input);
    EXPECT_EQ(input.Describe(), "entry");
    input.Hold(BoardInputReason::Panel);
    input.Hold(BoardInputReason::Panel);  // a reason is held or not: holding twice is once
    input.Release(BoardInputReason::Entry);
    EXPECT_FALSE(input);
    EXPECT_EQ(input.Describe(), "panel");
    input.Release(BoardInputReason::Word);  // releasing what is not held changes nothing
    EXPECT_FALSE(input);
    input.Release(BoardInputReason::Panel);
    EXPECT_TRUE(input);
    for (BoardInputReason reason : BoardInputReasons) {
        input.Hold(reason);
        EXPECT_TRUE(input.IsHeldBy(reason)) << BoardInputReasonName(reason);
        EXPECT_FALSE(input) << BoardInputReasonName(reason);
        input.Release(reason);
        EXPECT_TRUE(input) << BoardInputReasonName(reason);
    }
}

// The real level screen with its board and its top bar.
class BoardInputOwner : public LevelEndWorld {
protected:
    void OpenWithBoardAndBar(int32_t level) {
        OpenLevel(level);
        Node& tree = game->GetNode();
        grid = &Bind(tree, "WordGridPart").AddComponent<GridController>();
        head = &tree.AddComponent<HeadManager>(LevelScreenHead(), "header");
        Run(0.1f);
    }
    // The top bar's coin button opens the store; it is left through its free-coin offer,
    // closed without a video.
    void OpenAndLeaveStore() {
        head->OnCoinButtonClick(true);
        Run(0.9f);
        ASSERT_NE(StorePanel::instance, nullptr);
        ASSERT_TRUE(StorePanel::instance->GetNode().ActiveSelf());
        StorePanel::instance->OnReturnButtonClick();
        Run(0.7f);
        StorePanel::instance->GoldPanel->OnGoldCloseButtonClick();
        Run(0.5f);
        EXPECT_FALSE(StorePanel::instance->GetNode().ActiveSelf());
    }
    // The settings button opens the settings panel; its close button closes it.
    void OpenAndCloseSettings() {
        head->OnSettingButtonClick();
        Run(0.7f);
        ASSERT_NE(SettingPanel::instance, nullptr);
        SettingPanel::instance->OnCloseButtonClick();
        Run(0.1f);
    }

    GridController* grid = nullptr;
    HeadManager* head = nullptr;
};

TEST_F(BoardInputOwner, TopBarStandInsDuringTheEntryLeaveTheBoardToTheEntry) {
    OpenWithBoardAndBar(3);
    ASSERT_TRUE(grid->isCanLink.IsHeldBy(BoardInputReason::Entry));
    // Panels opened and closed during the entry give back only their own hold.
    OpenAndCloseSettings();
    EXPECT_FALSE(grid->isCanLink) << "closing settings switched input on in the entry";
    OpenAndLeaveStore();
    EXPECT_FALSE(grid->isCanLink) << "leaving the store switched input on in the entry";
    EXPECT_EQ(grid->isCanLink.Describe(), "entry");
    // The entry's end is what gives the board its input.
    grid->isCanLink.Release(BoardInputReason::Entry);
    EXPECT_TRUE(grid->isCanLink);
}

TEST_F(BoardInputOwner, NothingClosedDuringTheLevelEndSwitchesInputOnUnderIt) {
    OpenWithBoardAndBar(3);
    grid->isCanLink.Release(BoardInputReason::Entry);  // the entry is over
    ASSERT_TRUE(grid->isCanLink);
    Finish().FinishGameEvent();
    Run(1.0f);
    EXPECT_FALSE(grid->isCanLink);
    OpenAndCloseSettings();
    EXPECT_FALSE(grid->isCanLink) << "closing settings switched input on at the level end";
    OpenAndLeaveStore();
    EXPECT_FALSE(grid->isCanLink) << "leaving the store switched input on at the level end";
    EXPECT_EQ(grid->isCanLink.Describe(), "levelend");
}

}  // namespace
}  // namespace lp::test
