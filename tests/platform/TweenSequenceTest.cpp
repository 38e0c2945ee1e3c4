/*
 * Plays tween sequences on a stepped engine and checks in which frame each step ends, what stops a
 * sequence and what its handle reports. A sequence is built from steps, then given up to Play,
 * which returns a handle for asking, killing or awaiting. Append starts a step after the previous
 * one, while Join adds a member to the step before it. One Step advances 1/60 s, so a duration is
 * rounded up to whole frames: 0.06 s is 3.6 frames and ends in the fourth. Most tests log events
 * with their frame number, which checks order and timing together.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Scheduler.h"
#include "platform/TweenSequence.h"

namespace lp {
namespace {

using test::EngineFixture;

// EngineFixture is a base class, so it is constructed before the members and Screen() can already
// be used in their initialisers.
class TweenSequenceTest : public ::testing::Test, public EngineFixture {
protected:
    TweenManager& tweens() { return engine.Tweens(); }
    Node& node = Screen().CreateChild("node");
    Node& other = Screen().CreateChild("other");
    std::vector<std::string> events;

    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Frame())); }
};

// The same animation as nested OnComplete callbacks and as a sequence: every frame the two
// nodes must agree, and the callbacks must run in the same frames. The steps cover a plain
// chain, a delay and an ease inside a step, a parallel step with its own callback, an
// interval and a callback between steps.
TEST_F(TweenSequenceTest, RunsFrameForFrameLikeNestedCallbacks) {
    Node& chained = node;
    Node& sequenced = other;
    // Both nodes start from the same rotation, because the loop below compares them for exact
    // equality without a tolerance.
    chained.rotation = sequenced.rotation = 0.0f;

    // Nested form.
    tweens().RotateTo(chained, 7.0f, 0.06f).OnComplete([&] {
        // Each tween is created in the callback of the one before, so it takes its first step one
        // frame later. The sequence must keep that same rhythm.
        tweens()
            .ScaleTo(chained, 1.3f, 0.25f)
            .SetDelay(0.1f)
            .SetEase(Ease::OutQuad)
            .OnComplete([&] {
                // Move and scale start together, but the callback hangs on the scale because it is
                // the longer one, 0.5 s against 0.3 s. The joined step below must wait for the
                // same member.
                tweens().LocalMoveTo(chained, {40.0f, 0.0f}, 0.3f);
                tweens().ScaleTo(chained, 1.0f, 0.5f).OnComplete([&] {
                    // A hold changes no value and only lets time pass, the counterpart of
                    // AppendInterval(0.2f).
                    tweens().Hold(chained, 0.2f).OnComplete([&] {
                        Note("chain");
                        tweens().RotateTo(chained, 0.0f, 0.12f).OnComplete([&] {
                            Note("chain end");
                        });
                    });
                });
            });
    });

    // Sequence form.
    TweenSequence sequence;
    // Each tween step is a function, called with the manager that Play receives. No tween exists
    // while the sequence is being built.
    sequence
        .Append(sequenced,
                [](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, 7.0f, 0.06f); })
        .Append(sequenced,
                [](TweenManager& t, Node& n) -> Tween& {
                    return t.ScaleTo(n, 1.3f, 0.25f).SetDelay(0.1f).SetEase(Ease::OutQuad);
                })
        .Append(sequenced,
                [](TweenManager& t, Node& n) -> Tween& {
                    return t.LocalMoveTo(n, {40.0f, 0.0f}, 0.3f);
                })
        .Join(sequenced,
              [](TweenManager& t, Node& n) -> Tween& { return t.ScaleTo(n, 1.0f, 0.5f); })
        .AppendInterval(0.2f)
        .AppendCallback([&] { Note("sequence"); })
        .Append(sequenced,
                [](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, 0.0f, 0.12f); })
        .AppendCallback([&] { Note("sequence end"); });
    const SequenceHandle handle = std::move(sequence).Play(tweens(), sequenced);

    // The animation needs 75 frames. The remaining 45 check that neither node moves afterwards.
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        ASSERT_EQ(chained.rotation, sequenced.rotation) << "frame " << Frame();
        ASSERT_EQ(chained.scale, sequenced.scale) << "frame " << Frame();
        ASSERT_EQ(chained.localPosition, sequenced.localPosition) << "frame " << Frame();
    }
    // Frames: 4 (0.06 s) + 21 (0.1 + 0.25 s) + 30 (the longer of 0.3 and 0.5 s) + 12 (0.2 s),
    // then 8 for the last turn (0.12 s).
    EXPECT_EQ(events, (std::vector<std::string>{"chain@67", "sequence@67", "chain end@75",
                                                "sequence end@75"}));
    EXPECT_FALSE(handle.IsPlaying());
}

// All members start together and end in frames 3, 6 and 12 for 0.05, 0.1 and 0.2 s. The next step
// runs in frame 12 too, but after the callback of the member that ended there.
TEST_F(TweenSequenceTest, AParallelStepEndsWithItsLongestMemberAfterTheMembersOwnCallbacks) {
    TweenSequence sequence;
    sequence
        .Append(node,
                [&](TweenManager& t, Node& n) -> Tween& {
                    return t.Hold(n, 0.1f).OnComplete([&] { Note("short"); });
                })
        .Join(other,
              [&](TweenManager& t, Node& n) -> Tween& {
                  return t.Hold(n, 0.2f).OnComplete([&] { Note("long"); });
              })
        .Join([&] {
            // The lambda is called on the spot to build the nested sequence. The callback inside
            // reaches only the fixture, through this, so it stays valid after the builder has
            // returned.
            TweenSequence inner;
            inner.AppendInterval(0.05f).AppendCallback([&] { Note("inner"); });
            return inner;
        }())
        .AppendCallback([&] { Note("next"); });
    const SequenceHandle handle = std::move(sequence).Play(tweens(), node);
    Step();
    EXPECT_TRUE(handle.IsPlaying());
    Step(20);
    EXPECT_EQ(events, (std::vector<std::string>{"inner@3", "short@6", "long@12", "next@12"}));
    EXPECT_FALSE(handle.IsPlaying());
}

// A chain of callbacks stops where a node it animates is gone or its tween was killed; so does
// a sequence, and a later callback never runs.
TEST(TweenSequence, StopsWhereANodeIsGoneOrATweenIsKilledFromOutside) {
    enum class Break { SecondNodeDestroyed, OwnerDestroyed, RunningTweenKilled };
    const std::pair<Break, const char*> cases[] = {
        {Break::SecondNodeDestroyed, "node of the next step destroyed"},
        {Break::OwnerDestroyed, "owner destroyed"},
        {Break::RunningTweenKilled, "running tween killed"},
    };
    for (const auto& [how, name] : cases) {
        SCOPED_TRACE(name);
        // A fresh engine for each case, so that destroyed nodes and leftover tweens do not carry
        // over.
        EngineFixture fixture;
        Node& owner = fixture.Screen().CreateChild("owner");
        Node& second = fixture.Screen().CreateChild("second");
        TweenManager& tweens = fixture.engine.Tweens();
        bool called = false;
        TweenSequence sequence;
        sequence
            .Append(owner,
                    [](TweenManager& t, Node& n) -> Tween& { return t.ScaleTo(n, 2.0f, 0.1f); })
            .Append(second,
                    [](TweenManager& t, Node& n) -> Tween& { return t.ScaleTo(n, 2.0f, 0.1f); })
            .AppendCallback([&] { called = true; });
        const SequenceHandle handle = std::move(sequence).Play(tweens, owner);
        // Two frames into a first step of six, so the break comes while the owner's tween runs and
        // before the second node has its turn.
        fixture.Step(2);
        switch (how) {
            case Break::SecondNodeDestroyed:
                // The running tween does not use this node. Only the step still to come depends on
                // it.
                second.Destroy();
                break;
            case Break::OwnerDestroyed:
                owner.Destroy();
                break;
            case Break::RunningTweenKilled:
                // Killed without asking for completion, so the tween does not count as finished
                // and the sequence must not move on.
                tweens.KillTweens(owner);
                break;
        }
        // Both steps together take 12 frames, so within 30 a callback that was still pending would
        // have run.
        fixture.Step(30);
        EXPECT_FALSE(called);
        EXPECT_FALSE(handle.IsPlaying());
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenSequenceTest, AKilledHandleLeavesValuesWhereTheyAreAndOutlivesTheSequence) {
    bool called = false;
    TweenSequence sequence;
    sequence
        .Append(node, [](TweenManager& t, Node& n) -> Tween& { return t.ScaleTo(n, 2.0f, 0.5f); })
        .AppendCallback([&] { called = true; });
    SequenceHandle handle = std::move(sequence).Play(tweens(), node);
    // Copies refer to the same sequence: killing through one is seen by the other.
    SequenceHandle copy = handle;
    // Half of the 30 frames, so the scale is between its start and its end when the sequence is
    // killed.
    Step(15);
    const Vec2 midway = node.scale;
    copy.Kill();
    EXPECT_FALSE(handle.IsPlaying());
    Step(60);
    EXPECT_EQ(node.scale, midway);
    EXPECT_FALSE(called);
    // Handles of a sequence long gone, and empty ones, are safe to ask and to kill.
    handle.Kill();
    SequenceHandle empty;
    EXPECT_FALSE(empty.IsPlaying());
    empty.Kill();
    // With no steps there is nothing to play, so the handle reports an ended sequence at once.
    EXPECT_FALSE(TweenSequence().Play(tweens(), node).IsPlaying());
}

// The inner interval ends in frame 6, where the false condition drops the rest of the inner
// sequence. For the outer one that step is then over, so its callback runs in the same frame.
TEST_F(TweenSequenceTest, AFalseConditionEndsTheSequenceButNotTheOneItRunsIn) {
    bool goOn = false;
    TweenSequence inner;
    inner.AppendInterval(0.1f).AppendCondition([&] { return goOn; }).AppendCallback([&] {
        Note("inner went on");
    });
    TweenSequence outer;
    outer.Append(std::move(inner)).AppendCallback([&] { Note("outer"); });
    const SequenceHandle handle = std::move(outer).Play(tweens(), node);
    Step(10);
    EXPECT_EQ(events, std::vector<std::string>{"outer@6"});
    EXPECT_FALSE(handle.IsPlaying());
}

TEST_F(TweenSequenceTest, CompletingAMemberTweenMovesTheSequenceOn) {
    TweenSequence sequence;
    sequence
        .Append(node, [](TweenManager& t, Node& n) -> Tween& { return t.ScaleTo(n, 2.0f, 1.0f); })
        .AppendCallback([&] { Note("after"); });
    // The handle is dropped here. The sequence does not need one to keep running.
    std::move(sequence).Play(tweens(), node);
    Step(3);
    // Passing true jumps the tween to its end value and calls back. The sequence moves on within
    // this call, so its callback is logged in frame 3 without another Step.
    tweens().KillTweens(node, true);
    EXPECT_EQ(node.scale, (Vec2{2.0f, 2.0f}));
    EXPECT_EQ(events, std::vector<std::string>{"after@3"});
}

// The handle is taken by value, so the coroutine holds its own copy while suspended. The two
// pointers are not owned, and what they point to must live until the routine has resumed.
Routine AwaitSequence(SequenceHandle handle, std::vector<std::string>* events,
                      const Engine* engine) {
    co_await handle;
    events->push_back("resumed@" + std::to_string(engine->Clock().frame));
}

TEST_F(TweenSequenceTest, ARoutineAwaitsTheSequenceAndResumesTheFrameAfterItEnds) {
    TweenSequence sequence;
    sequence.AppendInterval(0.1f).AppendCallback([&] { Note("ended"); });
    const SequenceHandle handle = std::move(sequence).Play(tweens(), node);
    engine.GetScheduler().StartRoutine(node, AwaitSequence(handle, &events, &engine));
    Step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"ended@6", "resumed@7"}));
}

// Two half turns are used because a single RotateTo from 0 to 360 takes the shorter way, which is
// no turn at all.
TEST_F(TweenSequenceTest, LoopsRunUntilKilledAndALoopWithoutTweensRunsOnce) {
    int turns = 0;
    TweenSequence spin;
    spin.Append(node,
                [](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, 180.0f, 0.1f); })
        .Append(node,
                [](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, 360.0f, 0.1f); })
        .AppendCallback([&] { ++turns; })
        .Loop();
    SequenceHandle handle = std::move(spin).Play(tweens(), node);
    // Two tweens of 6 frames make a turn, so 60 frames give exactly 5.
    Step(60);  // 12 frames a turn
    EXPECT_EQ(turns, 5);
    EXPECT_TRUE(handle.IsPlaying());
    handle.Kill();
    Step(30);
    EXPECT_EQ(turns, 5);

    int calls = 0;
    TweenSequence idle;
    // Without a tween no time passes between turns, so looping would never leave Play. The
    // callback runs once, inside Play, before any Step.
    idle.AppendCallback([&] { ++calls; }).Loop();
    EXPECT_FALSE(std::move(idle).Play(tweens(), node).IsPlaying());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lp
