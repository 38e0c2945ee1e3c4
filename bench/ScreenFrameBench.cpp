// What players see, frame by frame: the program started headless on English content, then every
// frame timed alone (updates, scheduler, tweens and, when drawn, the whole screen into the
// headless backend's 720 x 1280 picture). Reported as p50, p99 and the worst frame in µs.
//   - the start screen, settled;
//   - the level screen of levels 3, 25, 99, 213 and 376 (3 x 3, 4 x 4, 5 x 5, 6 x 6, 7 x 7) while
//     a trace is dragged back and forth along the bottom row (level 3: level 1's tutorial would
//     take only its highlighted cells);
//   - the level end: every word of level 3 traced, then the three seconds after the last one;
//   - the themes panel open over the level screen.
// Goals on one core: under 2 ms a drawn frame (p99 under 3 ms), under 0.2 ms undrawn.
// Also the save of the level in progress through the store (7 x 7) and a start to the first
// drawn start screen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "ScreenSession.h"
#include "board/GridController.h"
#include "data/DataManager.h"
#include "data/LevelRecordsJson.h"

namespace {

using namespace lp;
using namespace lp::bench;

void StartScreenFrames(benchmark::State& state, bool drawn) {
    ScreenSession session(1);
    if (!session.Ready()) {
        state.SkipWithError("the start screen did not start");
        return;
    }
    session.Frames(30, drawn);
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < 300; ++i) {
            times.Add(session.TimedFrame({}, drawn));
        }
        times.Report(state);
    }
}
void BM_StartScreenDrawn(benchmark::State& state) {
    StartScreenFrames(state, true);
}
void BM_StartScreenUndrawn(benchmark::State& state) {
    StartScreenFrames(state, false);
}
BENCHMARK(BM_StartScreenDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartScreenUndrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pointer held on the bottom row, moved one cell a frame to its far end and back.
void LevelTraceFrames(benchmark::State& state, bool drawn) {
    ScreenSession session(static_cast<int>(state.range(0)));
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    GridController* grid = GridController::instance;
    const int columns = DataManager::instance->GetCurrentLevelData().GridSizeX;
    session.TimedFrame({{PointerEvent::Type::Down, *grid->CellWorldCentre(0, 0)}}, drawn);
    int step = 1;
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < 300; ++i) {
            const int x = step < columns ? step : 2 * columns - 2 - step;
            step = (step + 1) % std::max(1, 2 * columns - 2);
            const std::optional<Vec2> at = grid->CellWorldCentre(x, 0);
            std::vector<PointerEvent> events;
            if (at) {
                events.push_back({PointerEvent::Type::Move, *at});
            }
            times.Add(session.TimedFrame(events, drawn));
        }
        times.Report(state);
    }
}
void BM_LevelTraceDrawn(benchmark::State& state) {
    LevelTraceFrames(state, true);
}
void BM_LevelTraceUndrawn(benchmark::State& state) {
    LevelTraceFrames(state, false);
}
BENCHMARK(BM_LevelTraceDrawn)
    ->Arg(3)
    ->Arg(25)
    ->Arg(99)
    ->Arg(213)
    ->Arg(376)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelTraceUndrawn)->Arg(3)->Arg(376)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every word of level 3 traced, then three seconds of the level end timed.
void LevelEndFrames(benchmark::State& state, bool drawn) {
    ScreenSession session(3);
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    for (auto _ : state) {
        if (!session.TraceAllButLastWord(drawn)) {
            state.SkipWithError("the level's words could not be traced");
            return;
        }
        FrameTimes times;
        session.TraceLastWord(times, drawn);
        for (int i = 0; i < 180; ++i) {
            times.Add(session.TimedFrame({}, drawn));
        }
        times.Report(state);
    }
}
void BM_LevelEndDrawn(benchmark::State& state) {
    LevelEndFrames(state, true);
}
void BM_LevelEndUndrawn(benchmark::State& state) {
    LevelEndFrames(state, false);
}
BENCHMARK(BM_LevelEndDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelEndUndrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The themes panel opened over the level screen, settled.
void PanelFrames(benchmark::State& state, bool drawn) {
    ScreenSession session(25);
    if (!session.Ready() || !session.OpenLevel() ||
        session.Script("press ThemeButton\nwait 1\n") != ExitOk) {
        state.SkipWithError("the themes panel did not open");
        return;
    }
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < 300; ++i) {
            times.Add(session.TimedFrame({}, drawn));
        }
        times.Report(state);
    }
}
void BM_ThemesPanelDrawn(benchmark::State& state) {
    PanelFrames(state, true);
}
void BM_ThemesPanelUndrawn(benchmark::State& state) {
    PanelFrames(state, false);
}
BENCHMARK(BM_ThemesPanelDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemesPanelUndrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The level in progress of the 7 x 7 level: its text built, and the whole save (text built and
// written through the preference store), as the game does after every found word.
void BM_LevelRecordText(benchmark::State& state) {
    ScreenSession session(376);
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    const CurrentLevelData& level = DataManager::instance->GetCurrentLevelData();
    for (auto _ : state) {
        FrameTimes times;
        size_t bytes = 0;
        for (int i = 0; i < 500; ++i) {
            const auto start = std::chrono::steady_clock::now();
            bytes = CurrentLevelDataToText(level).size();
            times.Add(std::chrono::steady_clock::now() - start);
        }
        times.Report(state);
        state.counters["bytes"] = static_cast<double>(bytes);
    }
}
BENCHMARK(BM_LevelRecordText)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelRecordSave(benchmark::State& state) {
    ScreenSession session(376);
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    for (auto _ : state) {
        FrameTimes times;
        for (int i = 0; i < 200; ++i) {
            const auto start = std::chrono::steady_clock::now();
            DataManager::instance->SetCurrentWordData();
            times.Add(std::chrono::steady_clock::now() - start);
        }
        times.Report(state);
    }
}
BENCHMARK(BM_LevelRecordSave)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program made, started on a fresh data folder and its first start screen drawn. The first
// start of the process is the cold one (first_us); later ones find the fonts opened.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        FrameTimes times;
        double first = 0.0;
        for (int i = 0; i < 10; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ScreenSession session(1);
            if (!session.Ready()) {
                state.SkipWithError("the start screen did not start");
                return;
            }
            session.TimedFrame({}, true);
            const auto spent = std::chrono::steady_clock::now() - start;
            if (i == 0) {
                first = std::chrono::duration<double, std::micro>(spent).count();
            }
            times.Add(spent);
        }
        times.Report(state);
        state.counters["first_us"] = first;
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
