// The bonus-word panel's slot rule: four 133-unit slots a row, wide words on a row of their own
// when they do not fit, blanks after them.
#include <gtest/gtest.h>

#include <vector>

#include "play/ExtraWordPanel.h"

namespace lp {
namespace {

struct SlotCase {
    std::vector<float> widths;
    std::vector<int> slots;
};

class ExtraWordSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ExtraWordSlots, FollowTheBlankSlotRule) {
    EXPECT_EQ(ExtraWordPanel::LayoutSlots(GetParam().widths), GetParam().slots);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, ExtraWordSlots,
    ::testing::Values(SlotCase{{}, {}},
                      // A two-slot word that would start in the fourth slot starts the next row.
                      SlotCase{{100, 100, 100, 200}, {0, 1, 2, -1, 3, -1}},
                      SlotCase{{200}, {0, -1}},
                      // It fits: no blank before it.
                      SlotCase{{100, 300}, {0, 1, -1, -1}},
                      SlotCase{{100, 100, 300}, {0, 1, -1, -1, 2, -1, -1}},
                      // Spans 0 and 1 take one slot each; exactly 133 is one slot.
                      SlotCase{{0, 133, 133.5f}, {0, 1, 2, -1}},
                      // Wider than a row: a row of its own and more.
                      SlotCase{{100, 600, 100}, {0, -1, -1, -1, 1, -1, -1, -1, -1, 2}}));

}  // namespace
}  // namespace lp
