// A booster use and what it writes into the level in progress are one store transaction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/StateWorld.h"

namespace lp::test {
namespace {

using DropUse = StateWorld;

// UseDrop takes the payment and runs the callback. The restart makes the checks read what was
// stored, not what was still in memory.
TEST_F(DropUse, PaymentAndChangeAreKeptTogether) {
    Start();
    EXPECT_TRUE(data->UseDrop(DropKind::Brush, [this] { data->UseHintWordDrop("DOG"); }));
    Restart();
    EXPECT_EQ(data->GetDropCount(DropKind::Brush), 0);
    EXPECT_EQ(data->GetCurrentLevelData().HintWord.value_or(""), "DOG");
}

TEST_F(DropUse, AChangeThatFailsTakesThePaymentBackWithIt) {
    Start();
    EXPECT_THROW(data->UseDrop(DropKind::Brush,
                               [this] {
                                   // The change is made before the throw, so there is something to
                                   // roll back besides the payment.
                                   data->UseHintWordDrop("DOG");
                                   throw std::runtime_error("interrupted");
                               }),
                 std::runtime_error);
    Restart();
    EXPECT_EQ(data->GetDropCount(DropKind::Brush), 1);
    // No hint word and an empty one both count as unset.
    EXPECT_FALSE(data->GetCurrentLevelData().HintWord.has_value() &&
                 !data->GetCurrentLevelData().HintWord->empty());
}

TEST_F(DropUse, WithoutBoosterOrCoinsNothingRunsOrIsWritten) {
    Start();
    prefs->SetInt("gamedaropglassnum", 0);
    // One coin short of the Magic price of 100, with no stock left, so neither way of paying works
    // and the callback must not run.
    prefs->SetInt("gamecoinnum", 99);
    bool ran = false;
    EXPECT_FALSE(data->UseDrop(DropKind::Magic, [&ran] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(data->GetCoinCount(), 99);
    EXPECT_EQ(data->GetDropCount(DropKind::Magic), 0);
}

}  // namespace
}  // namespace lp::test
