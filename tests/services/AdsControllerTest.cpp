// The ad rules: placements by kind, the interstitial's level and cooldown gates, the reward only
// for a video watched to its end, and no ads without an app key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"
#include "services/AdsController.h"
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
        network.reset();
    }
    AdsController& Make(std::string key) {
        AdsServices services;
        services.Network = network.get();
        services.AppKey = std::move(key);
        services.CurrentLevel = [this] { return level; };
        services.SetMusicVolume = [this](float v) { volumes.push_back(v); };
        services.ShowTips = [this](std::string_view text) { tips.emplace_back(text); };
        services.NoVideoText = [] { return std::string("No video"); };
        return engine->PersistentRoot().CreateChild("Ads").AddComponent<AdsController>(services);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            queue.Drain();
            engine->RunHeadlessFrame({}, nullptr);
        }
    }
    int Shown() const {
        std::ifstream in(dir / "ads.log");
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            n += line == "interstitial show chaping" ? 1 : 0;
        }
        return n;
    }

    TempFolder folder{"lpads"};
    std::filesystem::path dir = folder.Path();
    MainThreadQueue queue;
    std::unique_ptr<SimulatedAdNetwork> network;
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
    network->CloseEarly();
    Run(1.0f);
    EXPECT_EQ(volumes.back(), 1.0f);  // the music comes back when it closes
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 1);  // cooldown
    ads.ShowAdInterstitial(false);
    EXPECT_EQ(Shown(), 2);  // the leave check ignores it
    network->CloseEarly();
    Run(60.5f);
    ads.ShowAdInterstitial(true);
    EXPECT_EQ(Shown(), 3);
}

TEST_F(AdRulesTest, RewardOnlyWhenWatchedAndATipWhenNoVideo) {
    AdsController& ads = Make("key");
    Run(0.1f);
    int paid = 0;
    int failed = 0;
    ads.ShowAdRewardVideo(
        RewardVideoKind::FreeCoins, [&] { ++paid; }, [&] { ++failed; });
    network->CloseEarly();
    Run(0.1f);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(failed, 1);
    ads.ShowAdRewardVideo(RewardVideoKind::FreeCoins, [&] { ++paid; });
    network->FinishShowing();
    Run(0.1f);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(volumes.back(), 1.0f);

    network->SetAvailable(false);
    Run(0.1f);
    ads.ShowAdRewardVideo(RewardVideoKind::FreeCoins, [&] { ++paid; });
    Run(0.1f);
    EXPECT_EQ(tips, std::vector<std::string>{"No video"});
    EXPECT_EQ(paid, 1);
}

TEST_F(AdRulesTest, NoAppKeyMeansNoAdsAndNoNetworkCalls) {
    AdsController& ads = Make("");
    Run(0.1f);
    level = 20;
    ads.ShowAdInterstitial(true);
    int paid = 0;
    ads.ShowAdRewardVideo(RewardVideoKind::LevelGift, [&] { ++paid; });
    Run(1.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "ads.log") &&
                 std::filesystem::file_size(dir / "ads.log") > 0);
}

}  // namespace
}  // namespace lp::test
