#include <gtest/gtest.h>

#include <utility>

#include "app/AdStandIn.h"
#include "app/AppTestSupport.h"
#include "platform/Bind.h"
#include "platform/Label.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

// The window's ad stand-in, driven through the same pointer path as a player's clicks.
class AdStandInTest : public test::RunnerTest {
protected:
    AdStandInTest() : network(dir.Path(), queue) {
        network.Init("key", AdUnit::RewardedVideo);
        AdCallbacks callbacks;
        callbacks.OnRewardedVideoRewarded = [this](const std::string&) { ++rewards; };
        network.SetCallbacks(std::move(callbacks));
        engine.PersistentRoot().CreateChild("AdStandIn").AddComponent<AdStandIn>(network);
        Node& screen = engine.ScreenRoot().CreateChild("GameScene");
        screen.localPosition = {360.0f, 640.0f};
        AddButton(screen, "VideoButton", {0.0f, -120.0f}, &gameClicks);
    }

    void Frame() {
        queue.Drain();
        engine.RunHeadlessFrame({}, nullptr);
        queue.Drain();
    }

    test::TempFolder dir{"lpapp"};
    MainThreadQueue queue;
    SimulatedAdNetwork network;
    int rewards = 0;
    int gameClicks = 0;
};

TEST_F(AdStandInTest, FinishWatchesTheAdToItsEndAndPays) {
    EXPECT_EQ(FindActiveNode(engine.Roots(), "Advertisement"), nullptr);
    network.ShowRewardedVideo("freecoins");
    Frame();
    Node* panel = FindActiveNode(engine.Roots(), "Advertisement");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Bind<Label>(*panel, "Label").PlainText(), "Rewarded video: freecoins");

    // The ad covers the game: its buttons take no press meanwhile.
    ASSERT_TRUE(Run("press VideoButton\n").Ok());
    EXPECT_EQ(gameClicks, 0);

    ASSERT_TRUE(Run("press FinishButton\n").Ok());
    Frame();
    EXPECT_FALSE(network.IsShowing());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(FindActiveNode(engine.Roots(), "Advertisement"), nullptr);
    ASSERT_TRUE(Run("press VideoButton\n").Ok());
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdStandInTest, CloseEndsTheAdWithoutReward) {
    network.ShowRewardedVideo("freecoins");
    Frame();
    ASSERT_TRUE(Run("press Advertisement/CloseButton\n").Ok());
    Frame();
    EXPECT_FALSE(network.IsShowing());
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace lp
