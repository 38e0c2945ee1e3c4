/*
 * Drives the simulated ad network through loads, shows and endings and checks what the game hears
 * back. Callbacks don't run inside the calls: they wait in a MainThreadQueue, and the fixture
 * turns each one into a short string once the queue is drained. A typical test calls the network,
 * takes the new strings with Heard and compares their order, while some also read the lines
 * written to ads.log.
 */
#include "platform/SimulatedAds.h"

#include <gtest/gtest.h>

#include <fstream>

#include <memory>

#include "support/TempFolder.h"

namespace lp {
namespace {

class SimulatedAdsTest : public ::testing::Test {
protected:
    // The order of these members matters: ads is built from dir and queue, so both must come
    // before it, and they are destroyed after it.
    test::TempFolder dir;
    MainThreadQueue queue;
    std::unique_ptr<SimulatedAdNetwork> ads =
        std::make_unique<SimulatedAdNetwork>(dir.Path(), queue);
    std::vector<std::string> heard;

    void SetUp() override {
        AdCallbacks callbacks;
        callbacks.OnRewardedVideoAvailabilityChanged = [this](bool available) {
            heard.push_back(available ? "available" : "unavailable");
        };
        callbacks.OnRewardedVideoOpened = [this] { heard.push_back("opened"); };
        callbacks.OnRewardedVideoEnded = [this] { heard.push_back("ended"); };
        callbacks.OnRewardedVideoRewarded = [this](const std::string& placement) {
            heard.push_back("rewarded " + placement);
        };
        callbacks.OnRewardedVideoClosed = [this] { heard.push_back("closed"); };
        callbacks.OnRewardedVideoShowFailed = [this](const std::string&) {
            heard.push_back("show failed");
        };
        callbacks.OnInterstitialReady = [this] { heard.push_back("interstitial ready"); };
        callbacks.OnInterstitialLoadFailed = [this](const std::string&) {
            heard.push_back("interstitial load failed");
        };
        callbacks.OnInterstitialOpened = [this] { heard.push_back("interstitial opened"); };
        callbacks.OnInterstitialClosed = [this] { heard.push_back("interstitial closed"); };
        callbacks.OnInterstitialShowFailed = [this](const std::string&) {
            heard.push_back("interstitial show failed");
        };
        callbacks.OnBannerLoaded = [this] { heard.push_back("banner loaded"); };
        ads->SetCallbacks(callbacks);
        for (AdUnit unit :
             {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner}) {
            // The key is a marker that the log test searches for, to show that it isn't written
            // there.
            ads->Init("key-do-not-log", unit);
        }
    }

    std::vector<std::string> Heard() {
        queue.Drain();
        // Emptying the list on each call means a test sees only the events since the last one; the
        // drain must come first, as it fills the list.
        return std::exchange(heard, {});
    }
    std::vector<std::string> Log() const { return test::ReadLines(dir / "ads.log"); }
};

using Lines = std::vector<std::string>;

TEST_F(SimulatedAdsTest, WatchedVideoRewardsThenClosesAndCallbacksWaitForTheQueue) {
    EXPECT_EQ(Heard(), Lines{"available"});
    ASSERT_TRUE(ads->IsRewardedVideoAvailable("freecoins"));
    ads->ShowRewardedVideo("freecoins");
    // The list is read directly here, since Heard would drain the queue and let the callback run.
    EXPECT_TRUE(heard.empty()) << "no callback runs inside Show";
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_EQ(ads->CurrentAdLabel(), "Rewarded video: freecoins");
    EXPECT_FALSE(ads->IsRewardedVideoAvailable("freecoins")) << "one video at a time";
    EXPECT_EQ(Heard(), Lines{"opened"});

    EXPECT_TRUE(ads->FinishShowing());
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(ads->CurrentAdLabel(), "");
    // The reward comes before the close, so code acting on closed can count on the reward having
    // arrived.
    EXPECT_EQ(Heard(), (Lines{"ended", "rewarded freecoins", "closed"}));
    EXPECT_FALSE(ads->FinishShowing());

    const Lines log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "rewarded show freecoins"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "rewarded finish freecoins"), log.end());
    for (const auto& line : log) {
        EXPECT_EQ(line.find("key-do-not-log"), std::string::npos) << "the app key is a secret";
    }
}

TEST_F(SimulatedAdsTest, ClosedEarlyVideoClosesWithoutReward) {
    // Discards the availability event from SetUp so the next comparison starts empty.
    Heard();
    ads->ShowRewardedVideo("levelbox");
    EXPECT_TRUE(ads->CloseEarly());
    EXPECT_EQ(Heard(), (Lines{"opened", "closed"}));
    EXPECT_EQ(Log().back(), "rewarded close levelbox");
    EXPECT_FALSE(ads->CloseEarly());
}

TEST_F(SimulatedAdsTest, UnavailableNetworkFailsShowsAndHoldsLoadsUntilAvailable) {
    ads->SetAvailable(false);
    // Available is still queued from Init when the network goes down, and the queue keeps both
    // events in order.
    EXPECT_EQ(Heard(), (Lines{"available", "unavailable"}));
    EXPECT_FALSE(ads->IsRewardedVideoAvailable("themevideo"));
    ads->ShowRewardedVideo("themevideo");
    EXPECT_FALSE(ads->IsShowing());
    // Unlike the show, which fails at once, the two loads are kept and complete in this order once
    // the network is back.
    ads->LoadInterstitial();
    ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, "banner");
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_EQ(Heard(), Lines{"show failed"}) << "loads wait instead of failing";

    ads->SetAvailable(true);
    EXPECT_EQ(Heard(), (Lines{"available", "interstitial ready", "banner loaded"}));
    EXPECT_TRUE(ads->IsInterstitialReady());
}

TEST_F(SimulatedAdsTest, InterstitialShowsOnceLoadedAndEitherEndingCloses) {
    Heard();
    ads->ShowInterstitial("chaping");
    EXPECT_EQ(Heard(), Lines{"interstitial show failed"});
    ads->LoadInterstitial();
    EXPECT_EQ(Heard(), Lines{"interstitial ready"});

    ads->ShowInterstitial("chaping");
    EXPECT_EQ(ads->CurrentAdLabel(), "Interstitial: chaping");
    EXPECT_FALSE(ads->IsInterstitialReady()) << "a shown interstitial is used up";
    ads->FinishShowing();
    EXPECT_EQ(Heard(), (Lines{"interstitial opened", "interstitial closed"}));

    // No drain comes between these calls, so the three events arrive together. Closing early gives
    // the same events as finishing; the log line records which it was.
    ads->LoadInterstitial();
    ads->ShowInterstitial("chaping");
    ads->CloseEarly();
    EXPECT_EQ(Heard(), (Lines{"interstitial ready", "interstitial opened", "interstitial closed"}));
    EXPECT_EQ(Log().back(), "interstitial close chaping");
}

TEST_F(SimulatedAdsTest, BannerLoadsThenShowsAndHides) {
    Heard();
    ads->DisplayBanner();
    EXPECT_FALSE(ads->IsBannerVisible()) << "nothing to show before a load";
    ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, "banner");
    EXPECT_EQ(Heard(), Lines{"banner loaded"});
    ads->DisplayBanner();
    EXPECT_TRUE(ads->IsBannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerVisible());
    // Destroying drops the loaded banner, so another display without a load shows nothing.
    ads->DestroyBanner();
    ads->DisplayBanner();
    EXPECT_FALSE(ads->IsBannerVisible());
}

TEST(SimulatedAdsWithoutKeyTest, NothingIsAvailableAndLoadsFail) {
    test::TempFolder dir;
    MainThreadQueue queue;
    SimulatedAdNetwork ads(dir.Path(), queue);
    std::vector<std::string> heard;
    AdCallbacks callbacks;
    // Only this callback is set, so the refused video show leaves nothing in heard.
    callbacks.OnInterstitialLoadFailed = [&](const std::string&) { heard.push_back("failed"); };
    ads.SetCallbacks(callbacks);
    ads.Init("", AdUnit::RewardedVideo);
    ads.Init("", AdUnit::Interstitial);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable("freecoins"));
    ads.ShowRewardedVideo("freecoins");
    EXPECT_FALSE(ads.IsShowing());
    // Here a load fails through its callback instead of waiting as it does on an unavailable
    // network.
    ads.LoadInterstitial();
    queue.Drain();
    EXPECT_EQ(heard, std::vector<std::string>{"failed"});
}

}  // namespace
}  // namespace lp
