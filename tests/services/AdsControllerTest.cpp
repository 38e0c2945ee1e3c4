// The ad rules over the service object and the simulated network: placements by kind, the
// interstitial's level and cooldown gates (in game time), the reward only for a video watched to
// its end, the banner only in a run started at level 16 or later, and no ads without an app key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"
#include "services/AdsController.h"
#include "services/SdkManager.h"
#include "support/TempFolder.h"

namespace lp::test {
namespace {

TEST(RewardVideoPlacementTest, TableAndUnknownKinds) {
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::FreeCoins), "freecoins");
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::LevelGift), "levelbox");
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::DayReward), "ma_reward");
    EXPECT_EQ(RewardVideoPlacement(static_cast<RewardVideoKind>(9)), "");
}

// The ad rules on the simulated network, frames driven by hand.
class AdRulesTest : public ::testing::Test {
protected:
    void SetUp() override { network = std::make_unique<SimulatedAdNetwork>(dir, queue); }
    void TearDown() override {
        engine.reset();
        sdk.reset();
        network.reset();
    }
    // The services started as the game state store starts them, on the current `level`.
    AdsController& Make(std::string key) {
        SdkServices sdkServices;
        sdkServices.Ads = network.get();
        sdkServices.Credentials = [key] {
            ServiceCredentials keys;
            keys.AdAppKey = key;
            return keys;
        };
        sdk = std::make_unique<SdkManager>(sdkServices);
        AdsServices services;
        services.Sdk = sdk.get();
        services.CurrentLevel = [this] { return level; };
        services.SetMusicVolume = [this](float v) { volumes.push_back(v); };
        services.ShowTips = [this](std::string_view text) { tips.emplace_back(text); };
        services.NoVideoText = [] { return std::string("No video"); };
        AdsController& ads =
            engine->PersistentRoot().CreateChild("Ads").AddComponent<AdsController>(services);
        sdk->InitSdk(level <= 15);
        ads.InitAdsBanner();
        return ads;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            queue.Drain();
            engine->RunHeadlessFrame({}, nullptr);
        }
    }
    int Logged(const std::string& line) const {
        const std::vector<std::string> lines = ReadLines(dir / "ads.log");
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int Shown() const { return Logged("interstitial show chaping"); }

    TempFolder folder{"lpads"};
    std::filesystem::path dir = folder.Path();
    MainThreadQueue queue;
    std::unique_ptr<SimulatedAdNetwork> network;
    std::unique_ptr<SdkManager> sdk;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    int32_t level = 1;
    std::vector<float> volumes;
    std::vector<std::string> tips;
};

TEST_F(AdRulesTest, InterstitialFromLevelSixteenOncePerMinuteOfGameTime) {
    AdsController& ads = Make("key");
    Run(0.1f);
    level = 15;
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 0);
    level = 16;
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(volumes.back(), 0.0f);
    const int loadsBefore = Logged("interstitial load");
    network->CloseEarly();
    Run(1.0f);
    EXPECT_EQ(volumes.back(), 1.0f);                          // the music comes back when it closes
    EXPECT_EQ(Logged("interstitial load"), loadsBefore + 1);  // and the next one is asked for
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 1);  // cooldown
    ads.ShowAdInterstitial(false);
    EXPECT_EQ(Shown(), 2);  // the leave check ignores it, and restarts it
    network->CloseEarly();
    Run(59.5f);
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 2);
    Run(1.0f);
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(AdRulesTest, CooldownStandsStillWhileGameTimeIsPaused) {
    AdsController& ads = Make("key");
    level = 16;
    Run(0.1f);
    ads.ShowAdInterstitial(true);
    network->CloseEarly();
    engine->Clock().timeScale = 0.0f;
    Run(90.0f);
    EXPECT_TRUE(ads.levelCD);
    engine->Clock().timeScale = 1.0f;
    Run(60.5f);
    EXPECT_FALSE(ads.levelCD);
}

TEST_F(AdRulesTest, RewardOnlyWhenWatchedAndATipWhenNoVideo) {
    AdsController& ads = Make("key");
    Run(0.1f);
    int paid = 0;
    int failed = 0;
    ads.ShowAdRewardVideo(
        RewardVideoKind::FreeCoins, [&] { ++paid; }, [&] { ++failed; });
    EXPECT_EQ(volumes.back(), 0.0f);
    network->CloseEarly();
    Run(0.1f);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(volumes.back(), 1.0f);  // closed early: the music is back too
    ads.ShowAdRewardVideo(RewardVideoKind::FreeCoins, [&] { ++paid; });
    network->FinishShowing();
    Run(0.1f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(volumes.back(), 1.0f);
    EXPECT_EQ(Logged("rewarded show freecoins"), 2);

    network->SetAvailable(false);
    Run(0.1f);
    ads.ShowAdRewardVideo(RewardVideoKind::FreeCoins, [&] { ++paid; });
    Run(0.1f);
    EXPECT_EQ(tips, std::vector<std::string>{"No video"});
    EXPECT_EQ(paid, 1);
}

TEST_F(AdRulesTest, NoAppKeyMeansNoAdsAndNoNetworkCalls) {
    level = 20;
    AdsController& ads = Make("");
    Run(0.1f);
    ads.ShowAdInterstitial(true);
    ads.ShowAdBanner();
    int paid = 0;
    ads.ShowAdRewardVideo(RewardVideoKind::LevelGift, [&] { ++paid; });
    Run(1.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "ads.log") &&
                 std::filesystem::file_size(dir / "ads.log") > 0);
}

// The banner by the level the run started on, and what a later screen start does to it.
TEST_F(AdRulesTest, BannerOnlyInARunStartedAtLevelSixteenOrLater) {
    struct Case {
        int32_t startLevel;
        int32_t levelAtScreenStart;
        bool visible;
    };
    for (const Case& c : {Case{14, 14, false}, Case{15, 16, false}, Case{16, 16, true},
                          Case{30, 31, true}, Case{16, 3, false}}) {
        SCOPED_TRACE("start " + std::to_string(c.startLevel) + ", screen at " +
                     std::to_string(c.levelAtScreenStart));
        TearDown();
        engine = std::make_unique<Engine>();
        SetUp();
        level = c.startLevel;
        AdsController& ads = Make("key");
        Run(0.1f);
        level = c.levelAtScreenStart;
        ads.ShowAdBanner();
        Run(0.1f);
        EXPECT_EQ(network->IsBannerVisible(), c.visible);
    }
}

}  // namespace
}  // namespace lp::test
