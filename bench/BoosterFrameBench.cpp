// The whole level screen while a booster plays: the program started headless on level 10 with
// plenty of coins, one press of the booster's button, then drawn frames (updates, scheduler,
// tweens and drawing the whole screen into the headless backend's 720 x 1280 picture) until the
// board takes input again; and the bonus-word panel opening over the level with 40 words listed.
// Reported per frame: frame_us the mean (the two frames of each press included), and p50_us,
// p99_us and max_us of the drawn frames alone, over every iteration.
// Goal on one core: under 2 ms a drawn frame (p99 under 3 ms), like the settled screen.
// The tutorial's steps are marked as seen: level 10's Brush step would otherwise cover the
// board and swallow every other press.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "ScreenSession.h"
#include "app/App.h"
#include "board/GridController.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

using namespace lp;

struct BoosterScreen {
    explicit BoosterScreen(int extraWords = 0) {
        std::string error;
        {
            auto prefs = PreferenceStore::Open(folder.Path() / "prefs.sqlite3", error);
            if (!prefs) {
                return;
            }
            prefs->SetInt("Englishcurrentgamelevelnum", 10);
            prefs->SetInt("gamecoinnum", 100000000);
            for (const char* seen :
                 {"level2guideisshow", "gamedaropshuffleguide", "gamedaropglassguide",
                  "gamedarophintguide", "gameextraisguide"}) {
                prefs->SetInt(seen, 1);
            }
            std::string words;
            for (int i = 0; i < extraWords; ++i) {
                words += (i % 3 == 0 ? "HIPPOPOTAMUS" : "WORD") + std::to_string(i) + ";";
            }
            prefs->SetString("EnglishExtraWords", words);
        }
        app = bench::StartHeadlessEnglish(folder.Path());
        if (!app || Script("wait 1\npress GameButton\nwait-input 15\nwait 1\n") != ExitOk) {
            app.reset();
        }
    }
    int Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        return app->RunScriptText(in, out, err);
    }
    // Drawn frames until the board takes input (at most `limit`), each timed into `times`;
    // returns how many ran.
    int DrawnFramesUntilInput(int limit, bench::FrameTimes& times) {
        AppContext& context = app->Context();
        int frames = 0;
        do {
            const auto start = std::chrono::steady_clock::now();
            Canvas& canvas = context.backend.BeginFrame();
            context.engine.RunHeadlessFrame({}, &canvas);
            context.backend.EndFrame();
            times.Add(std::chrono::steady_clock::now() - start);
            ++frames;
        } while (frames < limit &&
                 (GridController::instance == nullptr || !GridController::instance->isCanLink));
        return frames;
    }

    lp::test::TempFolder folder{"lpbench"};
    std::unique_ptr<App> app;
};

void BoosterFrames(benchmark::State& state, const std::string& button) {
    BoosterScreen screen;
    if (!screen.app) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    int64_t frames = 0;
    bench::FrameTimes times;
    for (auto _ : state) {
        screen.Script("press " + button + "\n");  // two frames: down and up
        const int ran = screen.DrawnFramesUntilInput(240, times);
        if (ran < 10) {
            // The board took input at once: the press played nothing, so nothing was measured.
            state.SkipWithError("the press played no animation");
            return;
        }
        frames += 2 + ran;
    }
    times.Report(state);
    state.SetItemsProcessed(frames);
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RefreshAnimationFrame(benchmark::State& state) {
    BoosterFrames(state, "RefreshButton");
}
void BM_BrushAnimationFrame(benchmark::State& state) {
    BoosterFrames(state, "BurshButton");
}
// Each press reveals a letter; the level's letters run out after a dozen or so presses.
void BM_MagicAnimationFrame(benchmark::State& state) {
    BoosterFrames(state, "MagicButton");
}
BENCHMARK(BM_RefreshAnimationFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushAnimationFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicAnimationFrame)->Iterations(8)->Unit(benchmark::kMillisecond);

// Opening the bonus-word panel with no words and with 40 (a third of them two slots wide): the
// fill in the press's frame, then the panel's opening drawn.
void BM_ExtraWordPanelOpening(benchmark::State& state) {
    BoosterScreen screen(static_cast<int>(state.range(0)));
    if (!screen.app) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    int64_t frames = 0;
    bench::FrameTimes times;
    for (auto _ : state) {
        screen.Script("press ExtraButton\n");
        frames += 2 + screen.DrawnFramesUntilInput(38, times);  // 0.63 s: the box has settled
        screen.Script("press ExtraCloseButton\n");
        frames += 2;
    }
    times.Report(state);
    state.SetItemsProcessed(frames);
    state.counters["frame_us"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExtraWordPanelOpening)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
