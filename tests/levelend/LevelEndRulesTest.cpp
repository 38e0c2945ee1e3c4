/*
 * Checks the numbers and labels of the level end as plain function calls, then the rules that
 * decide whether an ad runs. The ad tests share one fixture: an AdsController made on an engine
 * talks to a simulated network that writes to a log in a temporary folder. A test requests an ad,
 * ends it through the network object, runs frames so the outcome can arrive, and then reads the
 * log, the recorded volumes, the tips or its own callback counters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"
#include "play/LevelFinish.h"
#include "services/AdsController.h"

namespace lp::test {
namespace {

TEST(GiftMeterTest, StartTargetAndGiftPerLevel) {
    struct Case {
        int32_t level;
        int32_t start;
        int32_t target;
        bool gift;
    };
    // The rows follow a cycle of five: start is (level - 1) % 5 and target is one more. Level 4
    // gives 3 and 4; level 5 gives 4 and 5, a full meter and so a gift; level 6 begins again at 0.
    const Case cases[] = {
        {1, 0, 1, false}, {4, 3, 4, false},  {5, 4, 5, true},  {6, 0, 1, false},  {7, 1, 2, false},
        {10, 4, 5, true}, {11, 0, 1, false}, {15, 4, 5, true}, {99, 3, 4, false}, {100, 4, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GiftMeter::Start(c.level), c.start);
        EXPECT_EQ(GiftMeter::Target(c.level), c.target);
        EXPECT_EQ(GiftMeter::IsGiftLevel(c.level), c.gift);
    }
    EXPECT_EQ(GiftMeter::Label(2), "2/5");
    EXPECT_EQ(GiftMeter::Label(5), "5/5");
}

TEST(LevelEndTextTest, BrillianceSizeSwitchesAtAThousand) {
    // 999 and 1000 pin both sides of the switch, so a comparison that is off by one fails here.
    EXPECT_EQ(BrillianceText(0, "Brilliance"), "<size=60>0</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(999, "Brilliance"), "<size=60>999</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(1000, "Brilliance"), "<size=55>1000</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(12345, "Éclat"), "<size=55>12345</size>\nÉclat");
    EXPECT_EQ(LevelButtonText("Level", 8), "Level 8");
}

TEST(RewardVideoPlacementTest, TableAndUnknownKinds) {
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::FreeCoins), "freecoins");
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::LevelGift), "levelbox");
    EXPECT_EQ(RewardVideoPlacement(RewardVideoKind::DayReward), "ma_reward");
    // A value outside the enumerators must give an empty placement rather than one of the table's
    // names.
    EXPECT_EQ(RewardVideoPlacement(static_cast<RewardVideoKind>(9)), "");
}

// The ad rules on the simulated network, frames driven by hand.
class AdRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and fixture address keep test processes running side by side out of each
        // other's logs.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("lpads-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        network = std::make_unique<SimulatedAdNetwork>(dir, queue);
    }
    void TearDown() override {
        // The engine goes first because its node tree owns the controller, which was handed a raw
        // pointer to the network. The folder goes last, once nothing is left that writes to it.
        engine.reset();
        network.reset();
        std::filesystem::remove_all(dir);
    }
    AdsController& Make(std::string key) {
        AdsServices services;
        services.Network = network.get();
        services.AppKey = std::move(key);
        // Reads the field at call time, so a test can change level after the controller has been
        // made.
        services.CurrentLevel = [this] { return level; };
        services.SetMusicVolume = [this](float v) { volumes.push_back(v); };
        services.ShowTips = [this](std::string_view text) { tips.emplace_back(text); };
        services.NoVideoText = [] { return std::string("No video"); };
        return engine->PersistentRoot().CreateChild("Ads").AddComponent<AdsController>(services);
    }
    void Run(float seconds) {
        // Counts 60 frames to the second, and the added 0.5 rounds to the nearest: 0.1 s is 6
        // frames, 60.5 s is 3630. The queue is drained ahead of each frame, so work posted to it
        // by the network is delivered before that frame runs.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            queue.Drain();
            engine->RunHeadlessFrame({}, nullptr);
        }
    }
    int Shown() const {
        std::ifstream in(dir / "ads.log");
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            // Only a line that matches in full counts. A log that does not exist yet yields no
            // lines and therefore 0.
            n += line == "interstitial show chaping" ? 1 : 0;
        }
        return n;
    }

    std::filesystem::path dir;
    // Declared before the network that is built on it, so it is also destroyed after it.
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
    // No frame has run since the request, so the show must reach the log, and the music must go
    // silent, within the call itself.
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
    // 60.5 s is past the minute whichever of the two earlier shows the cooldown is counted from.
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
    // Closing before the end takes the failure path: the reward callback stays silent and the
    // other one runs once.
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
    // With no video to show, the player gets the tip text and the paid count stays at 1.
    EXPECT_EQ(tips, std::vector<std::string>{"No video"});
    EXPECT_EQ(paid, 1);
}

TEST_F(AdRulesTest, NoAppKeyMeansNoAdsAndNoNetworkCalls) {
    AdsController& ads = Make("");
    Run(0.1f);
    // Level 20 is past the threshold of 16, so the empty key alone has to hold the interstitial
    // back.
    level = 20;
    ads.ShowAdInterstitial(true);
    int paid = 0;
    ads.ShowAdRewardVideo(RewardVideoKind::LevelGift, [&] { ++paid; });
    Run(1.0f);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(tips.size(), 1u);
    // A log that is missing and one that is empty both pass; a single logged network call would
    // fail.
    EXPECT_FALSE(std::filesystem::exists(dir / "ads.log") &&
                 std::filesystem::file_size(dir / "ads.log") > 0);
}

}  // namespace
}  // namespace lp::test
