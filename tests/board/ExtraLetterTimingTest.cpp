// The flight of a five-letter bonus word on the virtual clock: when each letter leaves, when it
// arrives and when tracing is allowed again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/BoardWorld.h"
#include "board/ExtraLetter.h"

namespace lp::testing {
namespace {

using ExtraLetterTiming = BoardWorld;

TEST_F(ExtraLetterTiming, LettersLeaveATenthApartAndInputWaitsForTheFirstFour) {
    Build(MakeLevel(5, 1, {{"HOUSE", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}}));
    Settle();
    LinkWordFlags flags;
    flags.isExtra = true;
    host.outcomes["HOUSE"] = {false, flags};
    Drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});  // the release is in the last frame

    std::vector<Node*> letters;
    for (size_t i = 0; i < grid->GetNode().ChildCount(); ++i) {
        Node& child = grid->GetNode().Child(i);
        if (child.GetComponent<ExtraLetter>() != nullptr) {
            letters.push_back(&child);
        }
    }
    ASSERT_EQ(letters.size(), 5u);
    std::vector<Vec2> start;
    for (Node* letter : letters) {
        start.push_back(letter->WorldPosition());
    }
    // The letters fly to (x, 120) when the board has no extra-word button to aim at.
    std::vector<float> left(5, -1.0f);
    std::vector<float> arrived(5, -1.0f);
    float inputBack = -1.0f;
    for (int frame = 1; frame <= 100; ++frame) {
        Frames(1);
        const float t = static_cast<float>(frame) / 60.0f;
        for (size_t i = 0; i < letters.size(); ++i) {
            const Vec2 p = letters[i]->WorldPosition();
            if (left[i] < 0.0f && std::fabs(p.y - start[i].y) > 0.01f) {
                left[i] = t;
            }
            if (arrived[i] < 0.0f && std::fabs(p.y - 120.0f) < 0.01f) {
                arrived[i] = t;
            }
        }
        if (inputBack < 0.0f && grid->isCanLink) {
            inputBack = t;
        }
    }
    constexpr float Frame = 1.0f / 60.0f;
    for (size_t i = 0; i < 5; ++i) {
        const float d = 0.1f * static_cast<float>(i);
        // A tween's first step comes the frame after it starts, so each moment is seen within
        // about two frames of it.
        EXPECT_NEAR(left[i], d + Frame, 1.5f * Frame) << "letter " << i;
        EXPECT_NEAR(arrived[i], 2.0f * d + 0.5f, 1.5f * Frame) << "letter " << i;
    }
    EXPECT_NEAR(inputBack, 0.96f, 1.5f * Frame);
    EXPECT_EQ(host.extraAnimations, std::vector<bool>{false});
}

}  // namespace
}  // namespace lp::testing
