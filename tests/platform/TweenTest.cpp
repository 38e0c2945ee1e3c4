/*
 * Checks easing curves on their own, then runs tweens on a stepped engine and compares values and
 * completion frames. A tween is created through the TweenManager, set up by chained calls and
 * advanced by Step, where one frame is 1/60 s and 0.5 s therefore takes 30 frames. Completion
 * callbacks record the frame they run in, which pins timing down to a single frame. Tests that
 * look at a value in mid-flight mostly set a linear ease, so that the expected number follows
 * directly from the share of time elapsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Easing.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace lp {
namespace {

using test::EngineFixture;

// Tolerance for values in mid-flight. End values are mostly compared exactly, since a tween has to
// land on its target.
constexpr float Near = 1e-3f;

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = Near) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(Easing, EveryCurveHitsItsEndsExactlyAndKnownMidpoints) {
    struct Case {
        const char* name;
        float atHalf;
    };
    // An Out curve mirrors its In curve, so the two midpoints add up to 1, as with 0.25 and 0.75
    // for Quad. InOut curves are symmetric and cross at 0.5. The Back curves leave the range 0 to
    // 1 on the way, so a midpoint below 0 or above 1 is expected there.
    const Case cases[] = {
        {"Linear", 0.5f},
        {"InQuad", 0.25f},
        {"OutQuad", 0.75f},
        {"InOutQuad", 0.5f},
        {"InCubic", 0.125f},
        {"OutCubic", 0.875f},
        {"InOutCubic", 0.5f},
        {"InCirc", 1.0f - std::sqrt(0.75f)},
        {"OutCirc", std::sqrt(0.75f)},
        {"InOutCirc", 0.5f},
        {"InSine", 1.0f - std::sqrt(0.5f)},
        {"OutSine", std::sqrt(0.5f)},
        {"InOutSine", 0.5f},
        {"InQuart", 0.0625f},
        {"OutQuart", 0.9375f},
        {"InOutQuart", 0.5f},
        {"InBack", -0.0876975f},
        {"OutBack", 1.0876975f},
        {"InOutBack", 0.5f},
    };
    for (const Case& c : cases) {
        Ease ease = Ease::Linear;
        ASSERT_TRUE(TryEaseFromName(c.name, ease)) << c.name;
        EXPECT_EQ(EaseName(ease), c.name);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << c.name;
        // Times outside 0 to 1 are held at the nearer end.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << c.name;
        EXPECT_NEAR(Evaluate(ease, 0.5f), c.atHalf, 1e-5f) << c.name;
        // Continuity near the ends.
        EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.02f) << c.name;
        // The tolerance has to allow for steep ends: InCirc at 0.9999 is still about 0.014 short
        // of 1.
        EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f) << c.name;
    }
}

TEST(Easing, UnknownNameFallsBackToTheDefaultWithAWarning) {
    std::vector<std::string> warnings;
    // The sink writes into a local vector, so the previous sink must be put back before the test
    // returns.
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    EXPECT_EQ(EaseFromName("InOutCubic"), Ease::InOutCubic);
    EXPECT_EQ(EaseFromName("Bouncy"), DefaultEase);
    SetLogSink(previous);
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
    // Exactly one warning: the known name must not log anything.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Bouncy"), std::string::npos);
}

class TweenTest : public ::testing::Test, public EngineFixture {
protected:
    TweenManager& tweens() { return engine.Tweens(); }
    Node& node = Screen().CreateChild("node");
};

TEST_F(TweenTest, TweensTakeTheirFirstStepNextFrameAndEndExactlyOnTime) {
    std::vector<uint64_t> completedAt;
    tweens().LocalMoveTo(node, {100.0f, 200.0f}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        completedAt.push_back(Frame());
    });
    Step(1);
    // One of 30 frames has passed, so the node has covered a thirtieth of the way.
    ExpectNear(node.localPosition, {100.0f / 30.0f, 200.0f / 30.0f});
    Step(14);
    ExpectNear(node.localPosition, {50.0f, 100.0f});
    Step(14);
    // After 29 frames the tween is one frame short: no callback yet and the target not reached.
    EXPECT_TRUE(completedAt.empty());
    EXPECT_LT(node.localPosition.x, 100.0f);
    Step(1);
    EXPECT_EQ(completedAt, std::vector<uint64_t>{30});
    EXPECT_EQ(node.localPosition, (Vec2{100.0f, 200.0f}));  // exact end value
    Step(5);
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(tweens().ActiveCount(), 0u);

    // Created during a frame (here in a callback): first step in the next frame.
    tweens().Hold(node, 0.1f).OnComplete([&] {
        completedAt.push_back(Frame());
        // Even a hold of zero length waits for the next frame instead of ending inside the
        // callback that creates it.
        tweens().Hold(node, 0.0f).OnComplete([&] { completedAt.push_back(Frame()); });
    });
    Step(10);
    // The outer hold is created after frame 35 and takes 6 frames, so it ends in 41. The inner one
    // follows in 42.
    EXPECT_EQ(completedAt, (std::vector<uint64_t>{30, 41, 42}));
}

// With nothing to change, the tween still runs its full 0.25 s, 15 frames, before it calls back.
TEST_F(TweenTest, ATweenToTheCurrentValueIsATimedHold) {
    node.scale = {2.0f, 2.0f};
    uint64_t doneAt = 0;
    tweens().ScaleTo(node, 2.0f, 0.25f).OnComplete([&] { doneAt = Frame(); });
    Step(20);
    EXPECT_EQ(doneAt, 15u);
    EXPECT_EQ(node.scale, (Vec2{2.0f, 2.0f}));
}

// Two tweens drive the same value one after the other: the first raises it to 1 in frames 1 to 30,
// the second waits that long and then lowers it to 0. Had the second read its start value when
// created, it would run from 0 to 0 and frame 45 would show 0 instead of 0.5.
TEST_F(TweenTest, DelayedTweensReadTheirStartValueWhenTheDelayEnds) {
    float alpha = 0.0f;
    uint64_t doneAt = 0;
    tweens().TweenFloat(
        node, [&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.5f);
    tweens()
        .TweenFloat(
            node, [&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnComplete([&] { doneAt = Frame(); });
    Step(30);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    Step(15);
    EXPECT_NEAR(alpha, 0.5f, Near);  // from 1, the value when its delay ended
    Step(15);
    EXPECT_EQ(doneAt, 60u);
    EXPECT_EQ(alpha, 0.0f);
}

// Both tweens end in frame 12. Each callback reads the position of its node, which shows that the
// end value is written before the callback runs.
TEST_F(TweenTest, CallbacksOfOneFrameRunInCreationOrderAfterTheirEndValue) {
    Node& other = Screen().CreateChild("other");
    std::vector<std::string> log;
    tweens().LocalMoveTo(node, {10.0f, 0.0f}, 0.2f).OnComplete([&] {
        log.push_back("node at " + std::to_string(static_cast<int>(node.localPosition.x)));
    });
    tweens().LocalMoveTo(other, {20.0f, 0.0f}, 0.2f).OnComplete([&] {
        log.push_back("other at " + std::to_string(static_cast<int>(other.localPosition.x)));
    });
    Step(12);
    EXPECT_EQ(log, (std::vector<std::string>{"node at 10", "other at 20"}));
}

TEST_F(TweenTest, NamedTweensPauseResumeAndDie) {
    std::vector<std::string> log;
    tweens()
        .LocalMoveTo(node, {60.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear)
        .SetId("walk")
        .OnComplete([&] { log.push_back("walk@" + std::to_string(Frame())); });
    tweens().Hold(node, 1.0f).SetId("other").OnComplete([&] {
        log.push_back("other@" + std::to_string(Frame()));
    });
    Step(10);
    tweens().PauseTweens("walk");
    // Ten frames in, at one unit a frame. The copy is compared after 20 paused frames.
    const Vec2 pausedAt = node.localPosition;
    Step(20);
    EXPECT_EQ(node.localPosition, pausedAt);
    // A paused tween still exists and counts as tweening.
    EXPECT_TRUE(tweens().IsTweening("walk"));
    tweens().PlayTweens("walk");
    Step(60);
    // The pause affects only the named tween: the other one ends in frame 60 as planned, while the
    // walk ends 20 frames late, in 80.
    EXPECT_EQ(log, (std::vector<std::string>{"other@60", "walk@80"}));

    int killed = 0;
    tweens().Hold(node, 1.0f).SetId("gone").OnComplete([&] { ++killed; });
    tweens().LocalMoveTo(node, {0.0f, 0.0f}, 1.0f).SetId("finish").OnComplete([&] {
        log.push_back("finished");
    });
    Step(5);
    tweens().KillTweens("gone");
    tweens().KillTweens("finish", true);  // jumps to the end and calls back
    EXPECT_EQ(node.localPosition, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(log.back(), "finished");
    EXPECT_FALSE(tweens().IsTweening("gone"));
    // Longer than the 60 frames the killed hold would have needed, so a late callback would show
    // up.
    Step(70);
    EXPECT_EQ(killed, 0);
}

TEST_F(TweenTest, DestroyingTheOwnerKillsItsTweensWithoutCallbacks) {
    Node& child = node.CreateChild("child");
    int calls = 0;
    tweens().ScaleTo(child, 3.0f, 0.5f).OnComplete([&] { ++calls; });
    Step(5);
    // The tween belongs to the child, which goes down with its parent.
    node.Destroy();
    EXPECT_FALSE(tweens().IsTweening(child));
    // The tween had 25 frames left, so 40 are enough to expose a callback that survived.
    Step(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// The difference is reduced to the shorter way round and added to the start angle, and the result
// is not wrapped back. From 350 to 10 the difference of -340 becomes +20, so the rotation passes
// 360 and ends at 370. From 0 to 720 nothing is left to turn.
TEST_F(TweenTest, RotationTakesTheShorterWayRound) {
    struct Case {
        float from;
        float to;
        float halfway;
        float end;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 360.0f, 370.0f},     {10.0f, 350.0f, 0.0f, -10.0f},
        {-170.0f, 170.0f, -180.0f, -190.0f}, {0.0f, 90.0f, 45.0f, 90.0f},
        {0.0f, 720.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        node.rotation = c.from;
        tweens().RotateTo(node, c.to, 1.0f).SetEase(Ease::Linear);
        Step(30);
        EXPECT_NEAR(node.rotation, c.halfway, 0.01f) << c.from << " -> " << c.to;
        // Completes the 60 frames, so the tween has ended before the next case sets a new start
        // angle.
        Step(30);
        EXPECT_NEAR(node.rotation, c.end, 0.01f) << c.from << " -> " << c.to;
    }
}

TEST_F(TweenTest, WorldMovesReachTheWorldTargetUnderATransformedParent) {
    Node& parent = Screen().CreateChild("parent");
    parent.localPosition = {100.0f, 50.0f};
    parent.rotation = 90.0f;
    parent.scale = {2.0f, 2.0f};
    Node& child = parent.CreateChild("child");
    // The target is in world space, so it has to be converted through the parent's offset, quarter
    // turn and double scale.
    tweens().MoveTo(child, {300.0f, 400.0f}, 0.2f);
    tweens().SizeTo(child, {40.0f, 20.0f}, 0.2f);
    Step(12);
    ExpectNear(child.WorldPosition(), {300.0f, 400.0f});
    // Size is the node's own value, and the parent's scale does not enter into it.
    EXPECT_EQ(child.size, (Vec2{40.0f, 20.0f}));
}

// Each channel has its own range: blue goes from 0 to 0.5 and is at 0.25 halfway, while alpha
// fades from 1 to 0 along with red.
TEST_F(TweenTest, ColourTweensBlendEveryChannel) {
    Color color{1.0f, 0.0f, 0.0f, 1.0f};
    tweens()
        .TweenColor(
            node, [&] { return color; }, [&](Color c) { color = c; }, Color{0.0f, 1.0f, 0.5f, 0.0f},
            1.0f)
        .SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(color.r, 0.5f, Near);
    EXPECT_NEAR(color.g, 0.5f, Near);
    EXPECT_NEAR(color.b, 0.25f, Near);
    EXPECT_NEAR(color.a, 0.5f, Near);
}

// The path starts at the node's current position, here the origin, and the list holds only the
// points to reach. A quarter of the time covers 100 of the 400 units, which is exactly the first
// corner.
TEST_F(TweenTest, LinearPathsRunAtConstantSpeedAndEndOnTheLastPoint) {
    // Legs of 100 and 300: halfway in time is 200 along, i.e. 100 up the second leg.
    tweens()
        .PathTo(node, {{100.0f, 0.0f}, {100.0f, 300.0f}}, 1.0f, PathType::Linear)
        .SetEase(Ease::Linear);
    Step(15);
    ExpectNear(node.localPosition, {100.0f, 0.0f}, 0.05f);
    Step(15);
    ExpectNear(node.localPosition, {100.0f, 100.0f}, 0.05f);
    Step(30);
    EXPECT_EQ(node.localPosition, (Vec2{100.0f, 300.0f}));
}

TEST_F(TweenTest, CatmullRomPathsCurveThroughEveryPoint) {
    std::vector<Vec2> seen;
    // Collects the node's position once per update. The pointer is used unchecked, so it must be
    // set before the first Step, and the vector must outlive the stepping.
    struct Recorder : Component {
        std::vector<Vec2>* out = nullptr;
        void Update(float) override { out->push_back(GetNode().localPosition); }
    };
    node.AddComponent<Recorder>().out = &seen;
    // Symmetric about x = 100, so the middle point is passed exactly halfway.
    tweens()
        .PathTo(node, {{100.0f, 100.0f}, {200.0f, 0.0f}}, 1.0f, PathType::CatmullRom)
        .SetEase(Ease::Linear);
    Step(30);
    ExpectNear(node.localPosition, {100.0f, 100.0f}, 0.5f);
    // A curve, not the straight legs: a quarter of the way it is off the line y = x.
    ASSERT_GE(seen.size(), 16u);
    // About a quarter of the way in time. The straight leg from the origin to (100, 100) has equal
    // x and y, so a clear difference between them shows the curve.
    const Vec2 quarter = seen[15];
    EXPECT_GT(std::fabs(quarter.y - quarter.x), 2.0f);
    // One frame more than the 30 that remain.
    Step(31);
    EXPECT_EQ(node.localPosition, (Vec2{200.0f, 0.0f}));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthThenComplete) {
    float value = 0.0f;
    uint64_t doneAt = 0;
    tweens()
        .TweenFloat(
            node, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { doneAt = Frame(); });
    Step(45);
    // Frame 45 is 15 frames into the second run, which leads from 10 back to 0.
    EXPECT_NEAR(value, 5.0f, Near);  // halfway back
    Step(15);
    // The callback waits for both runs, 30 frames each, and does not fire at the turning point.
    EXPECT_EQ(doneAt, 60u);
    EXPECT_EQ(value, 0.0f);

    // Relative means 4 is added to the start value, here 0. Without a loop type each run begins
    // again at the start, so halfway through the second run the value is 2 and not 6.
    tweens()
        .TweenFloat(
            node, [&] { return value; }, [&](float v) { value = v; }, 4.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetRelative()
        .SetLoops(-1);
    Step(45);
    EXPECT_NEAR(value, 2.0f, Near);  // second run, from the start value again
    // The finished tween is gone, and the endless one stays active.
    EXPECT_EQ(tweens().ActiveCount(), 1u);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeIsStopped) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    tweens().TweenFloat(
        node, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    tweens()
        .TweenFloat(
            node, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
        .SetUnscaled();
    // Set after both tweens were created, so a stopped clock also holds back tweens that already
    // exist. Only the unscaled one reaches its end in these 30 frames.
    engine.Clock().timeScale = 0.0f;
    Step(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
}

}  // namespace
}  // namespace lp
