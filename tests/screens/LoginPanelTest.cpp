// The daily reward panel on the shipped "Daily/LoginPanel" template: which gift an opening holds,
// what a pick grants and books, and the guards against double grants.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataManager.h"
#include "platform/Layout.h"
#include "platform/Random.h"
#include "platform/SpriteRegistry.h"
#include "screens/LoginArt.h"
#include "screens/LoginPanel.h"
#include "screens/PanelWorld.h"

namespace lp::test {
namespace {

// Draws the numbers it is given, in turn.
class ScriptedDraws : public RandomSource {
public:
    explicit ScriptedDraws(std::vector<int32_t> values) : draws(std::move(values)) {}
    // Returns the next scripted value without fitting it to the range, so a script must hold valid
    // values; once it is used up, min comes back. The upper bound is noted on each call, which
    // leaves lastMax at 0 as the sign that nothing was drawn.
    int32_t Range(int32_t min, int32_t max) override {
        lastMax = max;
        const int32_t value = draws.empty() ? min : draws.front();
        if (!draws.empty()) {
            draws.erase(draws.begin());
        }
        return value;
    }
    // Neither uses up a scripted value nor changes lastMax, so float draws cannot disturb the gift
    // choice under test.
    float RangeFloat(float min, float) override { return min; }
    int32_t lastMax = 0;

private:
    std::vector<int32_t> draws;
};

class DailyReward : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        RegisterLoginSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        // Comes last, after sprites and layouts are in place: it opens the store and the language
        // and hands the preferences to the services.
        StartWorld();
    }
    void TearDown() override {
        LayoutLibrary::Instance().Clear();
        PanelWorld::TearDown();
    }

    // Each call adds another parent and panel to the same engine. Because SetLevel cannot lower
    // the level, a test that opens twice has to go upwards, as with 10 and then 11. The single
    // frame lets the panel start before it is used.
    LoginPanel& Open(int level, RandomSource* random = nullptr) {
        SetLevel(level);
        Node& parent = engine->ScreenRoot().CreateChild("PanelParent");
        LoginPanel& panel = LoginPanel::Open(parent, random);
        Step();
        return panel;
    }
    int Grants() const {
        int count = 0;
        for (const RecordedEvent& event : analytics.Events) {
            // rfind from position 0 tests for a prefix, so "asset:add:1001" counts whatever the
            // kind behind it.
            count += event.Name.rfind("asset:add:", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(DailyReward, ShippedGiftsAreABalancedMixStartingWithCoins) {
    LoginPanel& panel = Open(9);
    // Stops the test on a short list, which also keeps front() and the division by the size below
    // valid.
    ASSERT_GE(panel.RandomGoods.size(), 4u);
    EXPECT_EQ(panel.RandomGoods.front().GoodsId, DropKind::Coin);
    double worth = 0.0;
    for (const GoodsInfo& goods : panel.RandomGoods) {
        // Coins are worth their number; other goods are converted at their drop price, so 2 pieces
        // priced 40 would add 80.
        const int32_t price =
            goods.GoodsId == DropKind::Coin ? 1 : DataManager::GetDropPrice(goods.GoodsId);
        worth += static_cast<double>(price) * goods.GoodsNum;
    }
    // About one level's reward (the fifth level's gift is 50 coins), on average.
    worth /= static_cast<double>(panel.RandomGoods.size());
    EXPECT_GT(worth, 30.0);
    EXPECT_LT(worth, 100.0);
}

// Level 10 must leave the script untouched, so the 4 is still waiting when the level 11 panel
// draws and picks the fifth gift. The bound passed to the draw has to be the size of the list.
TEST_F(DailyReward, UpToLevelTenTheFirstGiftLaterADrawnOne) {
    ScriptedDraws draws({4});
    LoginPanel& early = Open(10, &draws);
    EXPECT_EQ(early.currentGoods, early.RandomGoods.front());
    EXPECT_EQ(draws.lastMax, 0);  // nothing drawn
    LoginPanel& later = Open(11, &draws);
    EXPECT_EQ(draws.lastMax, static_cast<int32_t>(later.RandomGoods.size()));
    EXPECT_EQ(later.currentGoods, later.RandomGoods[4]);
}

TEST_F(DailyReward, EachKindGrantsItsGoodsAndAnUnknownKindNothing) {
    LoginPanel& panel = Open(9);
    struct Case {
        int kind;
        int sprite;
        int coins;
        int refresh;
        int brush;
    };
    const int coins = data->GetCoinCount();
    const int refresh = data->GetDropCount(DropKind::Refresh);
    const int brush = data->GetDropCount(DropKind::Brush);
    for (const Case& c : {Case{2001, 0, 30, 0, 0}, Case{1001, 1, 0, 2, 0}, Case{1003, 3, 0, 0, 2},
                          Case{9999, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        const int coinsBefore = data->GetCoinCount();
        const int refreshBefore = data->GetDropCount(DropKind::Refresh);
        const int brushBefore = data->GetDropCount(DropKind::Brush);
        // At most one of the three amounts is non-zero, so their sum is the number of goods: the
        // 1001 case passes 2. Calling AddGoodsCount directly goes around the one-pick guard, which
        // lets one panel grant several times.
        const int sprite = panel.AddGoodsCount(
            GoodsInfo{static_cast<DropKind>(c.kind), c.coins + c.refresh + c.brush});
        EXPECT_EQ(sprite, c.sprite);
        EXPECT_EQ(data->GetCoinCount() - coinsBefore, c.coins);
        EXPECT_EQ(data->GetDropCount(DropKind::Refresh) - refreshBefore, c.refresh);
        EXPECT_EQ(data->GetDropCount(DropKind::Brush) - brushBefore, c.brush);
        // The event is booked for the unknown kind 9999 as well, although no balance moves.
        EXPECT_EQ(analytics.Events.back().Name, "asset:add:" + std::to_string(c.kind));
    }
    EXPECT_EQ(data->GetCoinCount(), coins + 30);
    EXPECT_EQ(data->GetDropCount(DropKind::Refresh), refresh + 2);
    EXPECT_EQ(data->GetDropCount(DropKind::Brush), brush + 2);
}

TEST_F(DailyReward, TwoPicksInOneFrameGrantOnceAndMarkTheDay) {
    LoginPanel& panel = Open(9);
    // By now the panel has noted that the reward was shown, but the day counts as rewarded only
    // after a pick.
    StepSeconds(0.7f);
    EXPECT_TRUE(data->HasShownReward());
    EXPECT_FALSE(data->GetTodayIsRewarded());
    const int coins = data->GetCoinCount();
    // No frame runs between the two calls, so the guard must take effect inside the first call and
    // cannot wait for an animation.
    panel.OnGiftButtonClick(1);
    panel.OnGiftButtonClick(2);
    EXPECT_EQ(Grants(), 1);
    // Level 9 holds the first gift, which is coins, so its number can be compared with the coin
    // balance.
    EXPECT_EQ(data->GetCoinCount(), coins + panel.currentGoods.GoodsNum);
    EXPECT_TRUE(data->GetTodayIsRewarded());
    // The picked box opens into the reward view; closing is no longer possible.
    StepSeconds(0.6f);
    EXPECT_TRUE(panel.RewardPart->ActiveSelf());
    EXPECT_FALSE(panel.ChoosePart->ActiveSelf());
    panel.OnCloseButtonClick();
    EXPECT_TRUE(panel.GetNode().ActiveSelf());
}

// At level 12 the gift is drawn, and which one does not matter here, since closing must grant
// none.
TEST_F(DailyReward, ClosingWithoutAPickGrantsNothingAndLeavesTheDayOpen) {
    LoginPanel& panel = Open(12);
    StepSeconds(0.7f);
    panel.OnCloseButtonClick();
    EXPECT_FALSE(panel.GetNode().ActiveSelf());
    EXPECT_EQ(Grants(), 0);
    EXPECT_FALSE(data->GetTodayIsRewarded());
    EXPECT_EQ(EventCount("loginreward:click:close"), 1);
}

TEST_F(DailyReward, ABoosterFliesToItsButtonCopyAndThePanelCloses) {
    LoginPanel& panel = Open(9);
    // The gift is settled when the panel opens, so currentGoods has to be replaced too; changing
    // the list alone would come too late.
    panel.RandomGoods.front() = GoodsInfo{DropKind::Magic, 1};
    panel.currentGoods = panel.RandomGoods.front();
    StepSeconds(0.7f);
    // Read before the pick, because the pick itself grants the goods; the flight afterwards only
    // shows them arriving.
    const int magic = data->GetDropCount(DropKind::Magic);
    panel.OnGiftButtonClick(0);
    StepSeconds(0.6f);
    panel.OnNoVideoButtonClick();
    panel.OnNoVideoButtonClick();  // the collect buttons go with the first press
    StepSeconds(0.6f);
    EXPECT_TRUE(panel.MagicPart->ActiveSelf());
    EXPECT_FALSE(panel.RefreshPart->ActiveSelf());
    StepSeconds(1.1f);
    // The count on the button copy changes when the booster arrives, 1.7 s after the collect
    // press.
    EXPECT_EQ(panel.MCountText->PlainText(), std::to_string(magic + 1));
    StepSeconds(1.5f);
    EXPECT_FALSE(panel.GetNode().ActiveSelf());
    // Still one more than before the pick: neither the flight nor the second collect press adds
    // another.
    EXPECT_EQ(data->GetDropCount(DropKind::Magic), magic + 1);
    EXPECT_EQ(Grants(), 1);
}

}  // namespace
}  // namespace lp::test
