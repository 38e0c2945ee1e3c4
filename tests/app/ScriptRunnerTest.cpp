/*
 * Runs short scripts against a headless engine and checks both the result and what reached the
 * engine. Run takes the script text and returns a ScriptResult with the outcome, the line and the
 * message, while the fixture's frames object keeps the pointer events of each frame that was run.
 * Time is therefore measured in frames, and "nothing happened" shows as an empty frame list. The
 * fixture's engine, frame list and output carry over from one Run to the next within a test, so
 * later frame counts include the earlier ones.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/AppTestSupport.h"
#include "support/TempFolder.h"

#include <algorithm>
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"

namespace lp {
namespace {

using test::RunnerTest;
using Type = PointerEvent::Type;

TEST_F(RunnerTest, PressClicksThroughThePointerPathAtTheNodesCentre) {
    Node& screen = engine.ScreenRoot().CreateChild("LoadScene");
    // The button hangs 200 below its parent, so its centre on the screen is (360, 640 - 200) =
    // (360, 440), the position the press must use.
    screen.localPosition = {360.0f, 640.0f};
    int clicks = 0;
    AddButton(screen, "StartButton", {0.0f, -200.0f}, &clicks);

    const ScriptResult result = Run("press StartButton\n");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(frames.frames.size(), 2u);  // the press and the release, a frame each
    ASSERT_EQ(frames.frames[0].size(), 1u);
    EXPECT_EQ(frames.frames[0][0].type, Type::Down);
    EXPECT_EQ(frames.frames[0][0].position, (Vec2{360.0f, 440.0f}));
    EXPECT_EQ(frames.frames[1][0].type, Type::Up);
}

TEST_F(RunnerTest, PressIsStoppedByWhatCoversTheNode) {
    Node& screen = engine.ScreenRoot().CreateChild("LoadScene");
    screen.localPosition = {360.0f, 640.0f};
    int clicks = 0;
    AddButton(screen, "StartButton", {}, &clicks);
    // The cover is a later sibling of the button and fills the screen, so it takes the pointer
    // first. The press itself still succeeds: the runner sends the events without checking that
    // the click arrived.
    Node& cover = screen.CreateChild("Cover");
    cover.size = {720.0f, 1280.0f};
    cover.AddComponent<ImageView>();

    ASSERT_TRUE(Run("press StartButton\n").Ok());
    EXPECT_EQ(clicks, 0);
}

TEST_F(RunnerTest, PressFindsTheFirstActiveNodeByNameOrPath) {
    Node& screen = engine.ScreenRoot().CreateChild("GameScene");
    screen.localPosition = {360.0f, 640.0f};
    int hidden = 0;
    int plain = 0;
    int inPanel = 0;
    // The hidden button comes first in the tree, so a search that ignored the active state would
    // pick it for the plain name.
    Node& hiddenPanel = screen.CreateChild("Hidden");
    AddButton(hiddenPanel, "OkButton", {0.0f, 300.0f}, &hidden);
    hiddenPanel.SetActive(false);
    AddButton(screen, "OkButton", {0.0f, 0.0f}, &plain);
    Node& panel = screen.CreateChild("Panel");
    panel.localPosition = {0.0f, -300.0f};
    AddButton(panel, "OkButton", {}, &inPanel);

    // The bare name reaches the button directly under the screen. The other two presses name the
    // same panel button, once by a partial path and once from the scene down, hence 1 and 2
    // clicks.
    ASSERT_TRUE(Run("press OkButton\npress Panel/OkButton\npress GameScene/Panel/OkButton\n").Ok());
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(inPanel, 2);

    const ScriptResult missing = Run("press Hidden/OkButton\n");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.message, "press: no active node 'Hidden/OkButton'");
}

TEST_F(RunnerTest, ErrorsNameTheLineAndStopTheRun) {
    const ScriptResult result = Run("# set-up\n\ndump\nwait 0.1\nfly away\ndump\n");
    EXPECT_EQ(result.outcome, ScriptResult::Outcome::Failed);
    EXPECT_EQ(result.line, 5);
    EXPECT_EQ(result.ErrorText(), "script line 5: unknown command 'fly'");
    // The lines before ran; the one after did not.
    const std::string printed = out.str();
    // One newline means one dump. The bad line is met only after the earlier commands have run,
    // since lines are not checked in advance.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
}

TEST_F(RunnerTest, ALineLongerThan64KiBIsAnErrorNotAGrowingBuffer) {
    // One byte over the limit fails, even with no line end after it.
    const ScriptResult result = Run("dump\n" + std::string(ScriptRunner::MaxLineBytes + 1, 'x'));
    EXPECT_EQ(result.outcome, ScriptResult::Outcome::Failed);
    EXPECT_EQ(result.ErrorText(), "script line 2: the line is longer than 64 KiB");
    // The two characters of "# " and MaxLineBytes - 2 more make a line of exactly the limit, which
    // is still accepted.
    EXPECT_TRUE(Run("wait 0.1\n# " + std::string(ScriptRunner::MaxLineBytes - 2, 'x')).Ok());
}

TEST_F(RunnerTest, QuitEndsTheRunBeforeTheRest) {
    // The second line would be an error if it were read, so the Quit outcome shows that reading
    // stops at quit.
    const ScriptResult result = Run("quit\nnonsense\n");
    EXPECT_EQ(result.outcome, ScriptResult::Outcome::Quit);
    EXPECT_TRUE(frames.frames.empty());
}

TEST_F(RunnerTest, AClosedWindowEndsTheRun) {
    // The window closes after three frames, far short of the ten seconds, and the dump that
    // follows must print nothing.
    frames.closeAfter = 3;
    const ScriptResult result = Run("wait 10\ndump\n");
    EXPECT_EQ(result.outcome, ScriptResult::Outcome::Closed);
    EXPECT_EQ(frames.frames.size(), 3u);
    EXPECT_TRUE(out.str().empty());
}

// A frame is 1/60 s. At full speed a game second takes 60 frames; at half speed it takes 120,
// which brings the total to 180. With the scale at 0 game time stands still, so the wait counts
// frame time instead: 0.5 s is 30 more, 210 in all.
TEST_F(RunnerTest, WaitAdvancesGameSecondsEvenWhileTimeIsPaused) {
    ASSERT_TRUE(Run("wait 1\n").Ok());
    EXPECT_EQ(frames.frames.size(), 60u);
    EXPECT_NEAR(engine.Clock().time, 1.0, 1e-4);

    engine.Clock().timeScale = 0.5f;
    ASSERT_TRUE(Run("wait 1\n").Ok());
    EXPECT_EQ(frames.frames.size(), 180u);
    EXPECT_NEAR(engine.Clock().time, 2.0, 1e-4);

    // A paused game still lets the wait end, after that many seconds of frames.
    engine.Clock().timeScale = 0.0f;
    ASSERT_TRUE(Run("wait 0.5\n").Ok());
    EXPECT_EQ(frames.frames.size(), 210u);
}

TEST_F(RunnerTest, WaitRefusesWaitsLongerThanADay) {
    // The number is valid and would parse, but it is about 31 years. It must be refused before the
    // first frame, or the test would seem to hang.
    const ScriptResult result = Run("wait 1e9\n");
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(frames.frames.empty());
}

TEST_F(RunnerTest, WaitInputEndsWhenBoardInputComesOn) {
    Node& screen = engine.ScreenRoot().CreateChild("GameScene");
    // Board input is read from this source, which turns true at frame 30. That is well inside the
    // five seconds, so the wait must end on the condition and not on its limit.
    sources.Set(
        "isCanLink", [this] { return Json(engine.Clock().frame >= 30); }, &screen);
    ASSERT_TRUE(Run("wait-input 5\n").Ok());
    EXPECT_EQ(frames.frames.size(), 30u);

    // Already on: no frame at all.
    ASSERT_TRUE(Run("wait-input 5\n").Ok());
    EXPECT_EQ(frames.frames.size(), 30u);
}

TEST_F(RunnerTest, WaitInputFailsWhenItRunsOut) {
    const ScriptResult result = Run("wait 0.1\nwait-input 2\n");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.line, 2);
    EXPECT_EQ(result.message, "wait-input: board input did not come on within 2 seconds");
    // 6 frames for the wait of 0.1 s, then the full 2 s of 120 frames before the command gives up.
    EXPECT_EQ(frames.frames.size(), 6u + 120u);
}

TEST_F(RunnerTest, TraceNeedsABoard) {
    const ScriptResult result = Run("trace 0,0 1,0\n");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.message, "trace: no board");
    EXPECT_TRUE(frames.frames.empty());
}

TEST_F(RunnerTest, TraceDragsThroughTheCellCentresAFrameEach) {
    Node& board = engine.ScreenRoot().CreateChild("Board");
    // Stands in for a real board of 4 x 4 cells, 50 apart, with cell 0,0 at (100, 200). Passing
    // the node ties the locator to that node's life, which the end of the test relies on.
    sources.SetCellLocator(
        [](int x, int y) -> std::optional<Vec2> {
            if (x > 3 || y > 3) {
                return std::nullopt;
            }
            return Vec2{100.0f + 50.0f * x, 200.0f + 50.0f * y};
        },
        &board);

    ASSERT_TRUE(Run("trace 0,0 1,0 1,1\n").Ok());
    ASSERT_EQ(frames.frames.size(), 4u);
    // Three cells take four frames: down on the first, a move to each of the others, and a release
    // at the last cell's centre.
    const std::vector<std::pair<Type, Vec2>> expected = {{Type::Down, {100, 200}},
                                                         {Type::Move, {150, 200}},
                                                         {Type::Move, {150, 250}},
                                                         {Type::Up, {150, 250}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(frames.frames[i].size(), 1u);
        EXPECT_EQ(frames.frames[i][0].type, expected[i].first) << i;
        EXPECT_EQ(frames.frames[i][0].position, expected[i].second) << i;
    }

    // A cell off the board fails before the pointer goes down.
    const ScriptResult offBoard = Run("trace 0,0 9,9\n");
    EXPECT_EQ(offBoard.message, "trace: no cell 9,9 on the board");
    EXPECT_EQ(frames.frames.size(), 4u);

    // The board's screen is gone: so is the board.
    board.Destroy();
    engine.RunHeadlessFrame({}, nullptr);
    EXPECT_EQ(Run("trace 0,0\n").message, "trace: no board");
}

TEST_F(RunnerTest, RawPointerCommandsTakeAFrameEach) {
    ASSERT_TRUE(Run("pointer down 10 20\npointer move 30 40\npointer up\n").Ok());
    ASSERT_EQ(frames.frames.size(), 3u);
    EXPECT_EQ(frames.frames[0][0].type, Type::Down);
    EXPECT_EQ(frames.frames[1][0].position, (Vec2{30, 40}));
    EXPECT_EQ(frames.frames[2][0].type, Type::Up);
    // The up command has no position of its own and releases where the last move ended.
    EXPECT_EQ(frames.frames[2][0].position, (Vec2{30, 40}));
}

TEST_F(RunnerTest, DaysMoveTheWallClock) {
    const auto before = engine.Wall().Now();
    ASSERT_TRUE(Run("days 2\n").Ok());
    // The cast cuts off fractions of an hour, so a little real time passing between the two
    // readings does not disturb the 48.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::hours>(engine.Wall().Now() - before).count(),
              48);
}

TEST_F(RunnerTest, ScreenshotFailureIsAScriptError) {
    frames.screenshotsWork = false;
    const ScriptResult result = Run("screenshot /nowhere/x.png\n");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.message, "screenshot: no picture in tests");
}

TEST_F(RunnerTest, AdCommandsDriveTheSimulatedNetwork) {
    test::TempFolder dir{"lpapp"};
    MainThreadQueue queue;
    SimulatedAdNetwork network(dir.Path(), queue);
    network.Init("key", AdUnit::RewardedVideo);
    // The ad commands act on the network that the fixture's pointer names, so it is set before the
    // first Run.
    ads = &network;

    // Both commands need an ad on screen and fail with their own name in the message when there is
    // none.
    EXPECT_EQ(Run("ad finish\n").message, "ad finish: no ad is on screen");
    EXPECT_EQ(Run("ad close\n").message, "ad close: no ad is on screen");

    ASSERT_TRUE(Run("ad available 0\n").Ok());
    EXPECT_FALSE(network.IsRewardedVideoAvailable("bonus"));
    // Ads were just switched off, so they have to be made available again before one can be shown.
    ASSERT_TRUE(Run("ad available 1\n").Ok());
    network.ShowRewardedVideo("bonus");
    ASSERT_TRUE(Run("ad finish\n").Ok());
    EXPECT_FALSE(network.IsShowing());
    // The first ad has gone, so a second one is shown to try the other way of ending it.
    network.ShowRewardedVideo("bonus");
    ASSERT_TRUE(Run("ad close\n").Ok());
    EXPECT_FALSE(network.IsShowing());
}

}  // namespace
}  // namespace lp
