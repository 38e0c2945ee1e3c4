/*
 * Runs the bar's coin effect from call to cleanup and checks when the follow-up runs, where the
 * coins land and that the flight node goes away. SetUp writes a flight template into the test's
 * content folder and points the shared layout library at it. Each test starts the world, builds a
 * bar, calls ShowCoinFlyEffect and, where a flight is expected, steps time while watching the
 * first child of the bar's panel parent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "screens/CoinFlyObject.h"
#include "screens/PanelWorld.h"

namespace lp::test {
namespace {

// The bar's coin flight over a flight template of ten plain coins.
class CoinFlight : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        RegisterRewardComponentTypes();
        std::string coins;
        // The comma goes before each coin but the first, so the joined text stays a valid JSON
        // array.
        for (int k = 0; k < CoinFlyObject::CoinCount; ++k) {
            coins += std::string(k == 0 ? "" : ",") + R"({"name":"Gold)" + std::to_string(k) +
                     R"(","size":[40,40]})";
        }
        WriteText(
            contentDir / "layouts" / "Flights.json",
            R"({"templates":{"Flight":{"name":"Flight","components":[{"type":"CoinFlyObject"}],"children":[)" +
                coins + "]}}}");
        // The library is one shared instance, so it is cleared here and again in TearDown to keep
        // templates from passing between tests.
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(contentDir / "layouts");
    }
    void TearDown() override {
        LayoutLibrary::Instance().Clear();
        PanelWorld::TearDown();
    }

    HeadManager& MakeBar() {
        Node& screen = MakeBarScreen();
        HeadManager& head = screen.AddComponent<HeadManager>(LevelBar());
        head.CoinFlyTemplate = "Flights/Flight";
        return head;
    }
    // Gives null once the flight is gone or marked destroyed. Ask again after stepping instead of
    // keeping the pointer, since the flight removes itself.
    Node* Flight(HeadManager& head) {
        Node& parent = *head.PanelParent;
        return parent.ChildCount() > 0 && !parent.Child(0).IsDestroyed() ? &parent.Child(0)
                                                                         : nullptr;
    }
};

TEST_F(CoinFlight, ArrivalTimesWithAndWithoutTheGrowIn) {
    struct Case {
        float time;
        float arrives;  // seconds after the call
    };
    StartWorld();
    // With a time of 0.5 the follow-up is due at 0.6 + 0.15 + 1.3 = 2.05 seconds, against 0.8
    // without a grow-in.
    for (const Case& c : {Case{0.0f, 0.8f}, Case{0.5f, 0.6f + 0.15f + 1.3f}}) {
        SCOPED_TRACE(c.time);
        HeadManager& head = MakeBar();
        int arrived = 0;
        head.ShowCoinFlyEffect(Vec2{360.0f, 300.0f}, c.time, [&arrived] { ++arrived; });
        ASSERT_NE(Flight(head), nullptr);
        EXPECT_EQ(Flight(head)->scale.x, c.time > 0.0f ? 0.0f : 1.0f);
        // The two steps bracket the arrival: for 0.8 they check at 0.75 and 0.85 seconds.
        StepSeconds(c.arrives - 0.05f);
        EXPECT_EQ(arrived, 0);
        StepSeconds(0.1f);
        EXPECT_EQ(arrived, 1);
        StepSeconds(0.2f);
        EXPECT_EQ(Flight(head), nullptr);  // the flight object removes itself
        EXPECT_EQ(arrived, 1);
        head.GetNode().Destroy();
        Step();
    }
}

TEST_F(CoinFlight, CoinsEndOnTheIconWhereItIsWhenTheFlightStarts) {
    StartWorld();
    HeadManager& head = MakeBar();
    const int32_t coins = data->GetCoinCount();
    Vec2 landed;
    head.ShowCoinFlyEffect(Vec2{200.0f, 200.0f}, 0.5f, [&] {
        // The position is copied inside the follow-up because the flight still exists then and is
        // gone by the time of the checks.
        landed = Flight(head)->Child(CoinFlyObject::CoinCount - 1).WorldPosition();
    });
    StepSeconds(0.3f);
    EXPECT_GT(Flight(head)->scale.x, 0.0f);
    EXPECT_LT(Flight(head)->scale.x, 1.0f);
    EXPECT_TRUE(Flight(head)->sortingOrder.has_value());
    head.CoinImage->localPosition += Vec2{30.0f, -10.0f};  // the bar moves during the grow-in
    const Vec2 icon = head.CoinImage->WorldPosition();
    // 0.3 + 2.0 = 2.3 seconds in all, past the arrival at 2.05.
    StepSeconds(2.0f);
    EXPECT_NEAR(landed.x, icon.x, 0.01f);
    EXPECT_NEAR(landed.y, icon.y, 0.01f);
    // The bar leaves the balance to the caller.
    EXPECT_EQ(data->GetCoinCount(), coins);
}

TEST_F(CoinFlight, MissingTemplateStillRunsTheFollowUp) {
    StartWorld();
    HeadManager& head = MakeBar();
    head.CoinFlyTemplate = "Flights/NoSuchFlight";
    int arrived = 0;
    // No frame runs before the check, so the follow-up must be called within this call.
    head.ShowCoinFlyEffect(Vec2{0.0f, 0.0f}, 0.0f, [&arrived] { ++arrived; });
    EXPECT_EQ(arrived, 1);
}

}  // namespace
}  // namespace lp::test
