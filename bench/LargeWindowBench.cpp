// The level screen in large pictures: 2160 x 3840 (three output pixels per canvas unit), and the
// landscape windows of a full-screen game on 1920 x 1080 and 3840 x 2160 displays, where the
// backdrop spreads over the sides. The first drawn frame, which paints the pictures drawn in code
// at that density, and the drawn frames after it, every one timed on its own. At 720 x 1280 the
// same frames draw the pictures at their own size (ScreenFrameBench).

#include <benchmark/benchmark.h>

#include <chrono>

#include "ScreenSession.h"

namespace lp {
namespace {

using bench::FrameTimes;
using bench::ScreenSession;

void BM_LargeWindowLevelFrames(benchmark::State& state) {
    for (auto _ : state) {
        ScreenSession session(
            1, PixelSize{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
        // The script's frames are not drawn: the first drawn frame below paints everything.
        if (!session.Ready() ||
            session.Script("wait 1\npress GameButton\nwait-input 15\nwait 1\n") != ExitOk) {
            state.SkipWithError("the level screen did not start");
            return;
        }
        const double first =
            std::chrono::duration<double, std::micro>(session.TimedFrame({}, true)).count();
        FrameTimes times;
        for (int i = 0; i < 120; ++i) {
            times.Add(session.TimedFrame({}, true));
        }
        times.Report(state);
        state.counters["first_us"] = first;
    }
}
BENCHMARK(BM_LargeWindowLevelFrames)
    ->Args({2160, 3840})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lp
