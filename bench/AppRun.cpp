// What automation costs: a second of headless play on the level screen, and one `dump` of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/App.h"
#include "app/Dump.h"
#include "app/ScriptRunner.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

using namespace lp;

// The program started headless on a fresh data folder, moved on to the level screen.
struct LevelScreen {
    // Failure shows only as a null app, which both benchmarks test before they use the screen.
    LevelScreen() {
        if (dataDir.empty()) {
            return;
        }
        AppSettings settings;
        settings.headless = true;
        settings.dataDir = dataDir;
        settings.contentDir = std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content";
        settings.seed = 1;
        settings.buildLanguage = CountryType::English;
        app = std::make_unique<App>(settings);
        std::ostringstream err;
        // Script dereferences app, so app is assigned first, and the short circuit keeps the
        // script from running after a failed Start.
        if (app->Start(err) != ExitOk || Script("wait 2\npress GameButton\nwait 3\n") != ExitOk) {
            app.reset();
        }
    }
    ~LevelScreen() { app.reset(); }
    // Needs a non-null app; the script's output and error text are dropped, leaving the exit code
    // as the only result.
    int Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        return app->RunScriptText(in, out, err);
    }

    lp::test::TempFolder folder{"lpbench"};
    // Initialised from folder, so it must stay declared after it; app comes last so that it is
    // destroyed before the folder.
    std::filesystem::path dataDir = folder.Path();
    std::unique_ptr<App> app;
};

void BM_HeadlessSecond(benchmark::State& state) {
    LevelScreen screen;
    if (!screen.app) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    for (auto _ : state) {
        // The string streams and script parsing inside Script are part of the measured time.
        screen.Script("wait 1\n");
    }
    // Ten iterations count as 600 items, so the items rate reads as frames per second.
    state.SetItemsProcessed(state.iterations() * 60);  // frames
}
BENCHMARK(BM_HeadlessSecond)->Unit(benchmark::kMicrosecond);

void BM_DumpLevelScreen(benchmark::State& state) {
    LevelScreen screen;
    if (!screen.app) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    AppContext& context = screen.app->Context();
    for (auto _ : state) {
        // No frame runs between iterations, so each one dumps the same settled screen; taking the
        // size makes the finished text a used result.
        benchmark::DoNotOptimize(
            DumpJson(BuildDump(context.engine, &context.prefs, context.dump)).size());
    }
}
BENCHMARK(BM_DumpLevelScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
