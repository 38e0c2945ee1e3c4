/*
 * Checks the level-end rules that need no screen or store: the gift meter's position for a level
 * number, and the texts built for the brilliance total and the level button.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "play/LevelFinish.h"

namespace lp::test {
namespace {

TEST(GiftMeterTest, StartTargetAndGiftPerLevel) {
    struct Case {
        int32_t level;
        int32_t start;
        int32_t target;
        bool gift;
    };
    // The meter repeats every five levels: start is (level - 1) % 5, target is one more, and a
    // gift falls where the target reaches 5. Level 7 gives 1 and 2, level 100 gives 4, 5 and a
    // gift.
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

// The number alone picks the size, so 999 and 1000 pin both sides of the switch.
TEST(LevelEndTextTest, BrillianceSizeSwitchesAtAThousand) {
    EXPECT_EQ(BrillianceText(0, "Brilliance"), "<size=60>0</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(999, "Brilliance"), "<size=60>999</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(1000, "Brilliance"), "<size=55>1000</size>\nBrilliance");
    EXPECT_EQ(BrillianceText(12345, "Éclat"), "<size=55>12345</size>\nÉclat");
    EXPECT_EQ(LevelButtonText("Level", 8), "Level 8");
}

}  // namespace
}  // namespace lp::test
