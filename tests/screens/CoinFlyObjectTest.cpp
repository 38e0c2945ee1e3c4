/*
 * Flies a CoinFlyObject without the bar, frame by frame on a headless engine, and samples the
 * coins' world positions after each frame. From the samples it works out when each coin lands and
 * which coins first swing away from the target. The node reference in the fixture turns empty when
 * the flight removes itself, which ends the sampling loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/CoinFlyObject.h"

namespace lp::test {
namespace {

// A flight object of ten coins under the screen root, flown by hand.
class CoinFly : public ::testing::Test {
protected:
    // The coins are created before the component is added, so they are in place when it starts to
    // work on them. A second call points the fixture's reference at the new flight.
    CoinFlyObject& Make() {
        Node& root = engine.ScreenRoot().CreateChild("Flight");
        for (int k = 0; k < CoinFlyObject::CoinCount; ++k) {
            root.CreateChild("Gold" + std::to_string(k)).size = Vec2{40.0f, 40.0f};
        }
        flight = NodeRef(root);
        return root.AddComponent<CoinFlyObject>();
    }
    void Frame() { engine.RunHeadlessFrame({}, nullptr); }
    Engine engine;
    NodeRef flight;
};

TEST_F(CoinFly, EachCoinLandsAtItsOwnTimeAndTheLastReportsOnce) {
    for (const float time : {0.0f, 0.5f}) {
        SCOPED_TRACE(time);
        CoinFlyObject& coins = Make();
        const Vec2 start{100.0f, 200.0f};
        const Vec2 end{600.0f, 1200.0f};
        int arrived = 0;
        float arrivedAt = -1.0f;
        coins.InitFlyGoldShow(start, end, time, [&] {
            ++arrived;
            arrivedAt = static_cast<float>(engine.Clock().time);
        });
        // Read before any frame runs, so it is the clock time of the call itself.
        const float begin = static_cast<float>(engine.Clock().time);
        // -1 marks a coin that has not landed; one that never lands keeps it and fails the time
        // check below.
        std::vector<float> landed(CoinFlyObject::CoinCount, -1.0f);
        Node& root = *flight;
        // The three second limit ends the loop even if the flight never removes itself.
        while (flight && engine.Clock().time - begin < 3.0) {
            Frame();
            // The frame just run may have removed the node, and root must not be read after that.
            if (!flight) {
                break;
            }
            for (int k = 0; k < CoinFlyObject::CoinCount; ++k) {
                const Vec2 p = root.Child(static_cast<size_t>(k)).WorldPosition();
                // Only the first frame at the end point is recorded, so the hold after landing
                // does not move the time.
                if (landed[k] < 0.0f && std::abs(p.x - end.x) < 0.01f &&
                    std::abs(p.y - end.y) < 0.01f) {
                    landed[k] = static_cast<float>(engine.Clock().time) - begin;
                    EXPECT_FLOAT_EQ(root.Child(static_cast<size_t>(k)).scale.x, 0.5f);
                }
            }
        }
        for (int k = 0; k < CoinFlyObject::CoinCount; ++k) {
            // Landing is only seen at frame ends, hence the margin of two sixtieths of a second.
            EXPECT_NEAR(landed[k], time + CoinFlyObject::Paths()[k].ExtraSeconds, 2.0f / 60.0f)
                << "coin " << k;
        }
        EXPECT_EQ(arrived, 1);
        EXPECT_NEAR(arrivedAt - begin, time + 0.8f, 2.0f / 60.0f);
        EXPECT_FALSE(flight);  // gone after its short hold
        EXPECT_FLOAT_EQ(CoinFlyObject::FlightSeconds(time), time + 0.8f);
    }
}

TEST_F(CoinFly, SwingingCoinsGoToTheOtherSideFirst) {
    CoinFlyObject& coins = Make();
    const Vec2 start{500.0f, 200.0f};
    const Vec2 end{100.0f, 1100.0f};  // up and to the left
    coins.InitFlyGoldShow(start, end, 0.0f, {});
    // Starting from start.x means a coin that only moves left keeps 500 and does not count as
    // swinging.
    std::vector<float> mostRight(CoinFlyObject::CoinCount, start.x);
    Node& root = *flight;
    for (int frame = 0; frame < 40 && flight; ++frame) {
        Frame();
        for (int k = 0; k < CoinFlyObject::CoinCount && flight; ++k) {
            mostRight[k] =
                std::max(mostRight[k], root.Child(static_cast<size_t>(k)).WorldPosition().x);
        }
    }
    for (int k = 0; k < CoinFlyObject::CoinCount; ++k) {
        // The target lies to the left, so passing x = 501 means the coin went right first. The
        // other six must not do so.
        const bool swings = k == 2 || k == 4 || k == 7 || k == 9;
        EXPECT_EQ(mostRight[k] > start.x + 1.0f, swings) << "coin " << k;
    }
}

}  // namespace
}  // namespace lp::test
