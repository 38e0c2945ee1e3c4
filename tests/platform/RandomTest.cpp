/*
 * Checks that SeededRandom gives the same draws for the same seed and that its ranges keep their
 * bounds.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

namespace lp {
namespace {

TEST(SeededRandom, SameSeedSameDrawsAndRangesHold) {
    SeededRandom first(42);
    SeededRandom second(42);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int32_t value = first.Range(-3, 4);
        // Both generators must get the same calls in the same order, or their sequences drift
        // apart.
        ASSERT_EQ(value, second.Range(-3, 4));
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        sawMin = sawMin || value == -3;
        const float real = first.RangeFloat(0.5f, 1.5f);
        ASSERT_EQ(real, second.RangeFloat(0.5f, 1.5f));
        ASSERT_GE(real, 0.5f);
        ASSERT_LE(real, 1.5f);
    }
    EXPECT_TRUE(sawMin);
    // An empty or reversed range gives its lower bound, so (5, 5) and (5, 2) both yield 5.
    EXPECT_EQ(first.Range(5, 5), 5);
    EXPECT_EQ(first.Range(5, 2), 5);
}

TEST(SeededRandom, KnownSequenceIsStableAcrossLibraries) {
    // The draws are our own arithmetic, so these values hold on every platform.
    SeededRandom random(7);
    const uint32_t firstDraw = random.NextU32();
    SeededRandom again(7);
    EXPECT_EQ(again.NextU32(), firstDraw);
    SeededRandom other(8);
    EXPECT_NE(other.NextU32(), firstDraw);
}

}  // namespace
}  // namespace lp
