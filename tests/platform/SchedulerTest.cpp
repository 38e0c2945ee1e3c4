/*
 * Runs an engine frame by frame and checks in which frame delayed calls and coroutine routines do
 * their work. A test schedules work against an owner node, advances with Step, then compares the
 * recorded frame numbers or letters with the expected order. Steps are 1/60 s, so 0.1 s is six
 * frames and 0.5 s is thirty. Within a frame, due calls run before routines resume, and a
 * destroyed owner takes its pending work with it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace lp {
namespace {

using test::EngineFixture;

// Each test gets a new fixture object, so frames count from 1 and the absolute frame numbers below
// hold.
class SchedulerTest : public ::testing::Test, public EngineFixture {
protected:
    Scheduler& scheduler() { return engine.GetScheduler(); }
};

TEST_F(SchedulerTest, DelayedCallsRunInTheFirstFrameThatReachesTheirTime) {
    struct Case {
        float delay;
        uint64_t frame;  // frame in which the call runs, scheduled before frame 1
    };
    // A call runs in the first frame whose elapsed time reaches its delay: 0.02 s is 1.2 frames,
    // so it waits for frame 2. The 0.1 s and 1.0 s rows land exactly on a frame, so rounding in
    // summed frame times must not push them one frame later.
    const Case cases[] = {{0.0f, 1}, {1.0f / 60.0f, 1}, {0.02f, 2},
                          {0.1f, 6}, {0.5f, 30},        {1.0f, 60}};
    Node& owner = Screen().CreateChild("owner");
    // Frames count from 1, so a 0 left here means the call never ran.
    std::vector<uint64_t> ranAt(std::size(cases), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        scheduler().Invoke(owner, "call" + std::to_string(i), cases[i].delay,
                           [&, i] { ranAt[i] = Frame(); });
    }
    Step(70);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ranAt[i], cases[i].frame) << "delay " << cases[i].delay;
    }
}

TEST_F(SchedulerTest, WorkAddedDuringAFrameStartsInTheNextFrame) {
    Node& owner = Screen().CreateChild("owner");
    std::vector<std::string> log;
    Step(4);
    // With four frames done, outer runs in frame 5. Inner has no delay yet must wait for frame 6,
    // and later counts its thirty frames from frame 5, which gives 35.
    scheduler().Invoke(owner, "outer", 0.0f, [&] {
        log.push_back("outer@" + std::to_string(Frame()));
        scheduler().Invoke(owner, "inner", 0.0f,
                           [&] { log.push_back("inner@" + std::to_string(Frame())); });
        scheduler().Invoke(owner, "later", 0.5f,
                           [&] { log.push_back("later@" + std::to_string(Frame())); });
    });
    Step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@5", "inner@6", "later@35"}));
}

TEST_F(SchedulerTest, CallsDueInOneFrameRunEarliestFirstThenInOrderAdded) {
    Node& owner = Screen().CreateChild("owner");
    std::string order;
    // Added first but due last, so insertion order alone would give cab.
    scheduler().Invoke(owner, "c", 0.05f, [&] { order += 'c'; });
    scheduler().Invoke(owner, "a", 0.01f, [&] { order += 'a'; });
    scheduler().Invoke(owner, "b", 0.01f, [&] { order += 'b'; });
    engine.RunFrame(0.1f, {}, nullptr);  // one long frame covers all three
    EXPECT_EQ(order, "abc");
}

TEST_F(SchedulerTest, CancelByNameStopsOnlyThatNameEvenWithinTheSameFrame) {
    Node& owner = Screen().CreateChild("owner");
    Node& other = Screen().CreateChild("other");
    std::string ran;
    scheduler().Invoke(owner, "first", 0.1f, [&] {
        ran += "1";
        // The scheduler must check for cancellation just before each call, since second is already
        // due when first removes it.
        scheduler().CancelInvoke(owner, "second");  // due in this same frame
    });
    scheduler().Invoke(owner, "second", 0.1f, [&] { ran += "2"; });
    scheduler().Invoke(owner, "third", 0.1f, [&] { ran += "3"; });
    scheduler().Invoke(other, "second", 0.1f, [&] { ran += "o"; });
    EXPECT_TRUE(scheduler().IsInvoking(owner, "second"));
    EXPECT_FALSE(scheduler().IsInvoking(owner, "missing"));
    Step(6);
    EXPECT_EQ(ran, "13o");
    EXPECT_FALSE(scheduler().IsInvoking(owner));

    scheduler().Invoke(owner, "x", 1.0f, [&] { ran += "x"; });
    scheduler().Invoke(owner, "y", 1.0f, [&] { ran += "y"; });
    scheduler().CancelInvoke(owner);
    Step(70);
    EXPECT_EQ(ran, "13o");
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirIntervalUntilCancelled) {
    Node& owner = Screen().CreateChild("owner");
    std::vector<uint64_t> frames;
    scheduler().InvokeRepeating(owner, "tick", 0.1f, 0.25f, [&] {
        frames.push_back(Frame());
        if (frames.size() == 3) {
            // The first tick comes after 6 frames, the next ones 15 frames apart: 6, 21, 36.
            // Cancelling from inside the callback must stop the tick due in frame 51, which
            // Step(120) would reach.
            scheduler().CancelInvoke(owner, "tick");
        }
    });
    Step(120);
    EXPECT_EQ(frames, (std::vector<uint64_t>{6, 21, 36}));
}

TEST_F(SchedulerTest, GameTimeCallsWaitWhileTimeIsStoppedAndRealtimeCallsDoNot) {
    Node& owner = Screen().CreateChild("owner");
    uint64_t gameAt = 0;
    uint64_t realAt = 0;
    scheduler().Invoke(owner, "game", 0.1f, [&] { gameAt = Frame(); });
    scheduler().InvokeRealtime(owner, "real", 0.1f, [&] { realAt = Frame(); });
    engine.Clock().timeScale = 0.0f;
    Step(10);
    engine.Clock().timeScale = 2.0f;
    Step(10);
    EXPECT_EQ(realAt, 6u);
    EXPECT_EQ(gameAt, 13u);  // 3 frames of 2/60 s reach 0.1 s
}

Routine CountFrames(std::vector<uint64_t>* frames, const GameClock* clock) {
    frames->push_back(clock->frame);
    co_await NextFrame();
    frames->push_back(clock->frame);
    co_await WaitSeconds(0.5f);
    frames->push_back(clock->frame);
    // A zero wait still gives up the frame, so the last entry is 35 and not a second 34.
    co_await WaitSeconds(0.0f);
    frames->push_back(clock->frame);
}

Routine Inner(std::string* log, const GameClock* clock) {
    *log += "inner" + std::to_string(clock->frame) + " ";
    co_await WaitSeconds(0.1f);
    *log += "inner" + std::to_string(clock->frame) + " ";
}

Routine Outer(std::string* log, const GameClock* clock) {
    *log += "outer" + std::to_string(clock->frame) + " ";
    // The awaited routine starts in the same frame, and its end resumes this one without an extra
    // frame: inner starts in 1, ends in 7, and outer goes on in 7.
    co_await Inner(log, clock);
    *log += "outer" + std::to_string(clock->frame) + " ";
    co_await Inner(log, clock);
    *log += "done" + std::to_string(clock->frame);
}

TEST_F(SchedulerTest, RoutinesStartNextFrameAndResumeOnTheFrame) {
    Node& owner = Screen().CreateChild("owner");
    std::vector<uint64_t> frames;
    Step(2);
    const RoutineId id = scheduler().StartRoutine(owner, CountFrames(&frames, &engine.Clock()));
    EXPECT_TRUE(frames.empty());  // lazy: nothing runs on start
    EXPECT_TRUE(scheduler().IsRunning(id));
    Step(40);
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 4, 34, 35}));
    EXPECT_FALSE(scheduler().IsRunning(id));
    EXPECT_EQ(scheduler().RunningRoutineCount(), 0u);
}

TEST_F(SchedulerTest, AwaitedRoutinesRunAsSubStepsWithTheirWaits) {
    Node& owner = Screen().CreateChild("owner");
    std::string log;
    scheduler().StartRoutine(owner, Outer(&log, &engine.Clock()));
    Step(20);
    EXPECT_EQ(log, "outer1 inner1 inner7 outer7 inner7 inner13 done13");
}

// Counts the destruction of coroutine frames: the routines below never return, so this destructor
// runs only when their frame is destroyed.
struct Tracer {
    int* destroyed;
    ~Tracer() { ++*destroyed; }
};

Routine WaitForever(int* steps, int* destroyed) {
    Tracer tracer{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

Routine NestedForever(int* steps, int* destroyed) {
    Tracer tracer{destroyed};
    co_await WaitForever(steps, destroyed);
}

TEST_F(SchedulerTest, DestroyingTheOwnerEndsItsWorkAndThatOfItsSubtree) {
    Node& parent = Screen().CreateChild("parent");
    Node& child = parent.CreateChild("child");
    int steps = 0;
    int destroyed = 0;
    int calls = 0;
    scheduler().StartRoutine(child, NestedForever(&steps, &destroyed));
    scheduler().Invoke(child, "call", 0.5f, [&] { ++calls; });
    Step(3);
    EXPECT_EQ(steps, 3);
    parent.Destroy();
    // The child is still read after Destroy, so the node must stay alive until the sweep in the
    // next frame.
    EXPECT_FALSE(scheduler().IsInvoking(child, "call"));
    Step(1);
    EXPECT_EQ(steps, 3);      // stopped at once
    EXPECT_EQ(destroyed, 2);  // both frames freed by the sweep
    Step(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scheduler().RunningRoutineCount(), 0u);
}

Routine StopsItself(Scheduler* scheduler, Node* owner, int* steps) {
    ++*steps;
    // The routine is still executing here, so its frame can't be freed yet; the body runs on to
    // the next co_await and isn't resumed after it.
    scheduler->StopRoutines(*owner);
    co_await NextFrame();
    ++*steps;
}

Routine Throws(int* steps) {
    ++*steps;
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(SchedulerTest, RoutinesMayStopThemselvesAndErrorsAreLoggedNotThrown) {
    Node& owner = Screen().CreateChild("owner");
    Node& other = Screen().CreateChild("other");
    std::vector<std::string> errors;
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    int stopSteps = 0;
    int throwSteps = 0;
    scheduler().StartRoutine(owner, StopsItself(&scheduler(), &owner, &stopSteps));
    scheduler().StartRoutine(other, Throws(&throwSteps));
    Step(5);
    // The sink writes to the local errors by reference, so it has to be replaced before this test
    // returns.
    SetLogSink(previous);
    EXPECT_EQ(stopSteps, 1);
    EXPECT_EQ(throwSteps, 1);
    ASSERT_EQ(errors.size(), 1u);
    // The logged error carries both the exception's text and the name of the owner node.
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NE(errors[0].find("other"), std::string::npos);
}

Routine WaitsUntil(bool* flag, uint64_t* resumedAt, const GameClock* clock) {
    co_await WaitUntil([flag] { return *flag; });
    *resumedAt = clock->frame;
}

TEST_F(SchedulerTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    Node& owner = Screen().CreateChild("owner");
    bool flag = false;
    uint64_t resumedAt = 0;
    scheduler().StartRoutine(owner, WaitsUntil(&flag, &resumedAt, &engine.Clock()));
    scheduler().Invoke(owner, "set", 0.1f, [&] { flag = true; });  // frame 6, before routines
    Step(10);
    EXPECT_EQ(resumedAt, 6u);
}

}  // namespace
}  // namespace lp
