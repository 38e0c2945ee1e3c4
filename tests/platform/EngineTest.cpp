/*
 * Steps whole engines frame by frame and checks the order of work within a frame, the clocks,
 * screen loading, drawing order, hit tests and the separation of two engines. Most tests use the
 * fixture's engine: they add small components that write to its log, call Step, and compare the
 * whole sequence, so extra or misplaced work fails as well. Work started in one frame often shows
 * only in a later one, so the number of steps is part of each check. The last test builds its own
 * two engines to show that nothing is shared between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Engine.h"
#include "platform/HitBox.h"
#include "platform/Log.h"

namespace lp {
namespace {

using test::EngineFixture;
using test::RecordingCanvas;

class EngineTest : public ::testing::Test, public EngineFixture {};

TEST_F(EngineTest, AFrameRunsUpdatesThenCallsAndRoutinesThenTweensThenDrawing) {
    struct Marker : Component {
        std::vector<std::string>* log = nullptr;
        void Update(float) override { log->push_back("update"); }
        void Draw(Canvas&, const DrawContext&) override { log->push_back("draw"); }
    };
    Node& node = Screen().CreateChild("node");
    node.AddComponent<Marker>().log = &log;
    // The call and the tween below have no delay, so both fall due in the first frame, and a
    // single step shows the full order.
    engine.GetScheduler().Invoke(node, "call", 0.0f, [&] { log.push_back("call"); });
    engine.Tweens().Hold(node, 0.0f).OnComplete([&] { log.push_back("tween"); });
    RecordingCanvas canvas;
    Step(1, &canvas);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "call", "tween", "draw"}));
    EXPECT_TRUE(canvas.clearedFirst);
    Step(1);  // no canvas: no drawing
    // The call and the tween ran once and are gone, so with drawing left out the update is the
    // last entry.
    EXPECT_EQ(log.back(), "update");
}

// The pointers are copied into the coroutine, but the log and the clock they point to must outlive
// it. It notes the frame in which its body runs, which need not be the frame that started it.
Routine NoteFrame(std::vector<std::string>* log, const GameClock* clock) {
    log->push_back("routine@" + std::to_string(clock->frame));
    co_return;
}

TEST_F(EngineTest, WorkAddedDuringUpdatesStartsInTheNextFrame) {
    struct Starter : Component {
        std::vector<std::string>* log = nullptr;
        void Update(float) override {
            Engine& engine = GetEngine();
            const uint64_t frame = engine.Clock().frame;
            // Work is started in frame 3 only. It has no delay, yet must show up in frame 4, so
            // nothing added during an update runs in that same frame.
            if (frame != 3) {
                return;
            }
            // Copies the log pointer, so the note does not depend on this component when it runs
            // later.
            auto note = [log = log, &engine](const char* what) {
                log->push_back(std::string(what) + "@" + std::to_string(engine.Clock().frame));
            };
            engine.GetScheduler().Invoke(GetNode(), "call", 0.0f, [note] { note("call"); });
            engine.Tweens().Hold(GetNode(), 0.0f).OnComplete([note] { note("tween"); });
            engine.GetScheduler().StartRoutine(GetNode(), NoteFrame(log, &engine.Clock()));
        }
    };
    Screen().CreateChild("starter").AddComponent<Starter>().log = &log;
    Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"call@4", "routine@4", "tween@4"}));
}

TEST_F(EngineTest, GameTimeIsFrameTimeScaledAndTheWallClockIsApart) {
    const auto wallStart = engine.Wall().Now();
    // Sixty frames of 1/60 second make one second of game time.
    Step(60);
    EXPECT_EQ(Frame(), 60u);
    EXPECT_NEAR(engine.Clock().time, 1.0, 1e-5);
    engine.Clock().timeScale = 0.5f;
    Step(60);
    // The second batch runs at half speed: 1.0 + 60 * 0.5 / 60 = 1.5 seconds of game time, while
    // unscaled time reaches 2.0.
    EXPECT_NEAR(engine.Clock().time, 1.5, 1e-5);
    EXPECT_NEAR(engine.Clock().unscaledTime, 2.0, 1e-5);
    EXPECT_FLOAT_EQ(engine.Clock().deltaTime, 0.5f / 60.0f);
    // The virtual wall clock follows the frames, and jumps when told.
    EXPECT_NEAR(std::chrono::duration<double>(engine.Wall().Now() - wallStart).count(), 2.0, 1e-3);
    // Moves the wall clock alone. Three days are 3 * 86400 seconds, on top of the 2 that came from
    // the frames.
    engine.Wall().Advance(std::chrono::hours(24 * 3));
    EXPECT_NEAR(std::chrono::duration<double>(engine.Wall().Now() - wallStart).count(),
                2.0 + 3 * 86400.0, 1e-3);
    // A stall counts as a bounded frame; a bad delta as none.
    engine.RunFrame(5.0f, {}, nullptr);
    // The five seconds passed in are cut to the limit, so one long stall cannot throw game time
    // far ahead.
    EXPECT_FLOAT_EQ(engine.Clock().unscaledDeltaTime, GameClock::MaxFrameDelta);
    engine.RunFrame(-1.0f, {}, nullptr);
    EXPECT_EQ(engine.Clock().unscaledDeltaTime, 0.0f);
}

TEST_F(EngineTest, ScreensLoadAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
    struct Watch : Component {
        std::vector<std::string>* log = nullptr;
        void OnDestroy() override { log->push_back(GetNode().Name() + " destroyed"); }
    };
    // The loader notes how many children the root still has. A count of 0 in the log proves that
    // the old screen was cleared before the new one was built.
    engine.Screens().SetLoader([&](std::string_view name, Node& root) {
        log.push_back("load " + std::string(name) + " with " + std::to_string(root.ChildCount()) +
                      " children");
        // Returning false reports a failed load, which the end of this test expects to find as one
        // logged error.
        if (name == "Broken") {
            return false;
        }
        root.CreateChild(std::string(name) + "Root").AddComponent<Watch>().log = &log;
        return true;
    });
    engine.Screens().LoadScreen("First");
    Step(1);
    ASSERT_NE(Screen().Find("FirstRoot"), nullptr);
    Node& manager = Screen().CreateChild("manager");
    manager.AddComponent<Watch>().log = &log;
    // Moves the node from the screen to the persistent root. It stays the same object, so the
    // reference is still good after the next load.
    engine.MakePersistent(manager);
    Node& screenNode = *Screen().Find("FirstRoot");
    int calls = 0;
    // This call and the tween below belong to a node of the first screen, so they must end with
    // it.
    engine.GetScheduler().Invoke(screenNode, "later", 0.1f, [&] { ++calls; });
    engine.Tweens().Hold(screenNode, 0.1f).OnComplete([&] { ++calls; });

    struct Requester : Component {
        // The requester asks twice and then destroys itself within one update. The request has to
        // outlive it, since loading waits for the end of the frame.
        void Update(float) override {
            GetEngine().Screens().LoadScreen("Ignored");
            GetEngine().Screens().LoadScreen("Second");  // the last request wins
            GetNode().Destroy();
        }
    };
    screenNode.CreateChild("requester").AddComponent<Requester>();
    // Drops the lines of the first load, so the comparison covers only the change of screen.
    log.clear();
    Step(1);
    // There is no "manager destroyed" line, although that node carries a Watch too. From here on
    // screenNode refers to a destroyed node.
    EXPECT_EQ(log,
              (std::vector<std::string>{"FirstRoot destroyed", "load Second with 0 children"}));
    EXPECT_EQ(engine.Screens().CurrentScreen(), "Second");
    EXPECT_NE(Screen().Find("SecondRoot"), nullptr);
    EXPECT_EQ(engine.PersistentRoot().Find("manager"), &manager);
    // Ten frames are about 0.17 seconds, past the 0.1 second delay, so a call or tween that had
    // survived would have run by now.
    Step(10);
    EXPECT_EQ(calls, 0);

    std::vector<std::string> errors;
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    engine.Screens().LoadScreen("Broken");
    Step(1);
    // Restored before the assertions, because a failing ASSERT leaves the function at once and the
    // sink refers to a local list.
    SetLogSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken"), std::string::npos);
}

TEST_F(EngineTest, DrawingFollowsSiblingOrderWithLayeredNodesOnTopAndPassesContextDown) {
    struct Box : Component {
        // The id goes into the red channel of the drawn colour, which is how the recorded calls
        // are told apart later.
        float id;
        explicit Box(float value) : id(value) {}
        void Draw(Canvas& canvas, const DrawContext& ctx) override {
            canvas.FillRoundedRect(ctx.world, GetNode().LocalRect(), 0.0f,
                                   Color{id, 0, 0, ctx.alpha});
        }
    };
    struct Group : Component {
        // Changes the context that the subtree is drawn with. The push here and the pop in
        // PostChildren have to stay paired, or the clip would reach nodes outside the group.
        void PreChildren(Canvas& canvas, DrawContext& ctx) override {
            ctx.alpha *= 0.5f;
            canvas.PushClip({0, 0, 10, 10});
        }
        void PostChildren(Canvas& canvas) override { canvas.PopClip(); }
    };
    // Screen: a(1) [b(2, layer 5) [c(3)], d(4, layer -1)], e(5); persistent: f(6)
    Node& a = Screen().CreateChild("a");
    a.AddComponent<Box>(1.0f);
    a.AddComponent<Group>();
    a.localPosition = {100.0f, 0.0f};
    Node& b = a.CreateChild("b");
    b.AddComponent<Box>(2.0f);
    b.sortingOrder = 5;
    b.CreateChild("c").AddComponent<Box>(3.0f);
    Node& d = a.CreateChild("d");
    d.AddComponent<Box>(4.0f);
    d.sortingOrder = -1;
    Screen().CreateChild("e").AddComponent<Box>(5.0f);
    engine.PersistentRoot().CreateChild("f").AddComponent<Box>(6.0f);
    Screen().CreateChild("off").AddComponent<Box>(9.0f);
    Screen().Find("off")->SetActive(false);

    RecordingCanvas canvas;
    engine.Render(canvas);
    std::string order;
    for (const auto& call : canvas.calls) {
        if (call.kind == "rect") {
            order += std::to_string(static_cast<int>(call.color.r));
            if (call.color.a < 1.0f) {
                order += "h";  // drawn at half alpha
            }
        } else if (call.kind == "clip" || call.kind == "unclip") {
            order += call.kind == "clip" ? "[" : "]";
        }
    }
    // Box 1 is drawn inside its clip at half alpha. Its children have a nonzero layer, so they
    // wait until 5 and the persistent 6 are drawn. Then they follow in layer order, 4 at -1 before
    // 2 at 5, and 3 comes right after its parent. They keep the group's half alpha but are outside
    // its clip. The inactive box 9 is missing.
    EXPECT_EQ(order, "[1h]564h2h3h");
    // Layered nodes keep their place in the world.
    for (const auto& call : canvas.calls) {
        if (call.kind == "rect" && call.color.r == 3.0f) {
            // Box 3 has no offset of its own; the 100 comes from a, two levels up.
            EXPECT_FLOAT_EQ(call.world.tx, 100.0f);
        }
    }
}

TEST_F(EngineTest, HitTestsOverBothRootsPutPersistentNodesOnTop) {
    Node& screenBox = Screen().CreateChild("screen");
    screenBox.size = {100.0f, 100.0f};
    screenBox.AddComponent<HitBox>("screen");
    Node& overlay = engine.PersistentRoot().CreateChild("overlay");
    overlay.size = {100.0f, 100.0f};
    overlay.AddComponent<HitBox>("overlay");
    // Both boxes cover the point, and the list runs from the topmost down.
    const auto hits = engine.HitTest({10.0f, 10.0f});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->tag, "overlay");
    // Given a tag, the search passes over the overlay, though it lies on top.
    EXPECT_EQ(engine.HitTestFirst({10.0f, 10.0f}, "screen"), screenBox.GetComponent<HitBox>());
}

// Two engines in one process: each node reaches the engine of its own scene, and each engine's
// clock, scheduler, tweens, hit tests and provided objects serve its scene only.
TEST(TwoEngines, EachSceneRunsOnItsOwnEngine) {
    struct Timer : Component {
        uint64_t frames = 0;
        void Update(float) override { frames = GetEngine().Clock().frame; }
    };
    struct Tag {
        int value = 0;
    };
    // Held by pointer so that this engine can be destroyed in the middle of the test while the
    // other lives on.
    auto first = std::make_unique<Engine>(WallClock::Virtual(WallClock::TimePoint{}));
    Engine second(WallClock::Virtual(WallClock::TimePoint{}));
    Tag firstTag{1};
    Tag secondTag{2};
    first->Provide(&firstTag);
    second.Provide(&secondTag);

    Node& a = first->ScreenRoot().CreateChild("a");
    Node& b = second.ScreenRoot().CreateChild("b");
    EXPECT_EQ(&a.GetEngine(), first.get());
    EXPECT_EQ(&b.GetEngine(), &second);
    EXPECT_EQ(a.GetEngine().Find<Tag>()->value, 1);
    EXPECT_EQ(b.GetEngine().Find<Tag>()->value, 2);
    // A root made outside an engine has none, and FindEngine answers null for it.
    EXPECT_EQ(Node::CreateSceneRoot("loose")->FindEngine(), nullptr);

    Timer& timerA = a.AddComponent<Timer>();
    Timer& timerB = b.AddComponent<Timer>();
    int calledA = 0;
    int calledB = 0;
    // Due after 0.05 seconds, about three frames, so six frames are enough; the 0.1 second scale
    // tween needs all six.
    a.GetEngine().GetScheduler().Invoke(a, "call", 0.05f, [&] { ++calledA; });
    b.GetEngine().GetScheduler().Invoke(b, "call", 0.05f, [&] { ++calledB; });
    a.GetEngine().Tweens().ScaleTo(a, 2.0f, 0.1f);
    b.GetEngine().Tweens().ScaleTo(b, 2.0f, 0.1f);
    a.size = b.size = {100.0f, 100.0f};
    a.localPosition = b.localPosition = {50.0f, 50.0f};
    a.AddComponent<HitBox>("a");
    b.AddComponent<HitBox>("b");

    // Only the first engine is stepped. The second has the same work waiting, and its zero counts
    // and unchanged scale show that none of it ran.
    for (int i = 0; i < 6; ++i) {
        first->RunHeadlessFrame({}, nullptr);
    }
    EXPECT_EQ(timerA.frames, 6u);
    EXPECT_EQ(timerB.frames, 0u);
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 0);
    EXPECT_FLOAT_EQ(a.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(b.scale.x, 1.0f);
    ASSERT_NE(first->HitTestFirst({50.0f, 50.0f}), nullptr);
    EXPECT_EQ(first->HitTestFirst({50.0f, 50.0f})->tag, "a");
    // Both scenes have a box at the same point, so the tag tells which scene answered.
    EXPECT_EQ(second.HitTestFirst({50.0f, 50.0f})->tag, "b");

    // The first engine goes; the second runs on untouched.
    first.reset();
    // The node a and its timer went with the first engine, so only b is used from here. Its call
    // and tween were set up before the first engine ran and still take their full six frames of
    // the second engine's own time.
    for (int i = 0; i < 6; ++i) {
        second.RunHeadlessFrame({}, nullptr);
    }
    EXPECT_EQ(timerB.frames, 6u);
    EXPECT_EQ(calledB, 1);
    EXPECT_FLOAT_EQ(b.scale.x, 2.0f);
}

}  // namespace
}  // namespace lp
