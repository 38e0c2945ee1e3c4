// The tutorial's and the daily reward's screens, frame by frame, as players see them: the
// program started headless on English content, every frame timed alone (updates, scheduler,
// tweens and the whole screen drawn into the headless 720 x 1280 picture); p50, p99 and the worst
// frame in µs.
//   - level 1 with its first step: the dim overlay, the raised cells and the hand's passes;
//   - level 5 with the Refresh step: the overlay and the raised button;
//   - level 9's daily reward: the panel's opening and its boxes' idle pulse, then a box picked
//     and the reward view with its turning glow (also reported alone: view_p50_us, view_p99_us).
// Goals on one core: under 2 ms a drawn frame (p99 under 3 ms).

#include <benchmark/benchmark.h>

#include "ScreenSession.h"
#include "board/GridController.h"

namespace {

using namespace lp;
using namespace lp::bench;

void TimeFrames(benchmark::State& state, ScreenSession& session, int frames) {
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < frames; ++i) {
            times.Add(session.TimedFrame({}, true));
        }
        times.Report(state);
    }
}

void BM_GuideStepDrawn(benchmark::State& state) {
    ScreenSession session(static_cast<int>(state.range(0)));
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    TimeFrames(state, session, 300);  // five seconds: three passes of the hand on level 1
}
BENCHMARK(BM_GuideStepDrawn)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DailyRewardDrawn(benchmark::State& state) {
    ScreenSession session(9);
    // The panel takes board input, so the level is opened without waiting for it.
    if (!session.Ready() || session.Script("wait 1\npress GameButton\nwait 6\n") != ExitOk) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < 120; ++i) {
            times.Add(session.TimedFrame({}, true));
        }
        if (session.Script("press Gift1\n") != ExitOk) {
            state.SkipWithError("no box to pick");
            return;
        }
        FrameTimes view;  // the reward view alone
        for (int i = 0; i < 180; ++i) {
            const auto spent = session.TimedFrame({}, true);
            times.Add(spent);
            view.Add(spent);
        }
        times.Report(state);
        state.counters["view_p50_us"] = view.Percentile(0.50);
        state.counters["view_p99_us"] = view.Percentile(0.99);
    }
}
BENCHMARK(BM_DailyRewardDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
