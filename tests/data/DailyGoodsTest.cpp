// The daily gift is booked whole: today's mark and the goods, or neither.
#include "data/StateWorld.h"
#include "reliability/FaultVfs.h"

namespace lp::test {
namespace {

class DailyGoods : public StateWorld {
protected:
    void TearDown() override {
        Stop();  // the store goes before the file layer it writes through
        StateWorld::TearDown();
        vfs.reset();
    }
    std::unique_ptr<reliability::FaultVfs> vfs = std::make_unique<reliability::FaultVfs>();
};

TEST_F(DailyGoods, AGiftIsBookedWithTodaysMarkOrNotAtAll) {
    Start();
    const int32_t coins = data->GetCoinCount();
    // The disk fills after the first page of the change: a mark without its coins, or coins
    // without the mark, would be a gift lost or a second one taken.
    vfs->FailWritesAfter(1);
    data->GrantDailyGoods(GoodsInfo{DropKind::Coin, 50}, true);
    Restart();
    vfs->DiskFreed();
    EXPECT_FALSE(data->GetTodayIsRewarded());
    EXPECT_EQ(data->GetCoinCount(), coins);

    EXPECT_TRUE(data->GrantDailyGoods(GoodsInfo{DropKind::Magic, 2}, true));
    EXPECT_TRUE(data->GrantDailyGoods(GoodsInfo{DropKind::Magic, 2}, false));  // the video's
    Restart();
    EXPECT_TRUE(data->GetTodayIsRewarded());
    EXPECT_EQ(data->GetDropCount(DropKind::Magic), 1 + 4);
}

TEST_F(DailyGoods, AnUnknownKindGrantsNothingButTheDayIsTaken) {
    Start();
    const int32_t coins = data->GetCoinCount();
    EXPECT_FALSE(data->GrantDailyGoods(GoodsInfo{static_cast<DropKind>(4242), 10}, true));
    EXPECT_TRUE(data->GetTodayIsRewarded());
    EXPECT_EQ(data->GetCoinCount(), coins);
    for (DropKind kind : {DropKind::Refresh, DropKind::Magic, DropKind::Brush}) {
        EXPECT_EQ(data->GetDropCount(kind), 1);
    }
}

}  // namespace
}  // namespace lp::test
