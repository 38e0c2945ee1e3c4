// The whole level screen with each theme's effect running: the program started headless on a
// fresh data folder with background 105 and the effect given (0: the effect layer switched off,
// for comparison), the level screen open and settled, then one frame per iteration — updates,
// scheduler, tweens and, in the drawn case, drawing the whole screen (background picture, effect,
// board, bars, labels) into the headless backend's 720 x 1280 picture.
// Goals on one core: under 2 ms a frame drawn, under 0.2 ms undrawn, with the busiest effect.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "ScreenSession.h"
#include "app/App.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/PreferenceStore.h"
#include "screens/ThemeArt.h"
#include "screens/ThemeCatalogue.h"
#include "screens/ThemeEffect.h"
#include "support/TempFolder.h"

namespace {

using namespace lp;

struct ThemedLevelScreen {
    explicit ThemedLevelScreen(int effect) {
        std::string error;
        {
            auto prefs = PreferenceStore::Open(folder.Path() / "prefs.sqlite3", error);
            if (!prefs) {
                return;
            }
            prefs->SetInt("currentgameskinid", 105);
            prefs->SetInt("currentgamebgid", 105);
            prefs->SetInt("currentgameeffectid", effect == 0 ? 201 : effect);
            prefs->SetInt("Englishcurrentgamelevelnum", 3);
        }
        app = bench::StartHeadlessEnglish(folder.Path());
        if (!app || Script("wait 1\npress GameButton\nwait-input 15\nwait 2\n") != ExitOk) {
            app.reset();
            return;
        }
        if (effect == 0) {
            Node& root = app->Context().engine.ScreenRoot();
            if (Node* layer = root.FindDeep("ThemeEffect201")) {
                layer->SetActive(false);
            }
        }
    }
    int Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        return app->RunScriptText(in, out, err);
    }

    lp::test::TempFolder folder{"lpbench"};
    std::unique_ptr<App> app;
};

void ThemeFrame(benchmark::State& state, bool drawn) {
    ThemedLevelScreen screen(static_cast<int>(state.range(0)));
    if (!screen.app) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    AppContext& context = screen.app->Context();
    for (auto _ : state) {
        if (drawn) {
            Canvas& canvas = context.backend.BeginFrame();
            context.engine.RunHeadlessFrame({}, &canvas);
            context.backend.EndFrame();
        } else {
            context.engine.RunHeadlessFrame({}, nullptr);
        }
    }
}

void BM_ThemedLevelFrameDrawn(benchmark::State& state) {
    ThemeFrame(state, true);
}
void BM_ThemedLevelFrameUndrawn(benchmark::State& state) {
    ThemeFrame(state, false);
}

// 0: no effect; 201 sparkles, 202 snow (the most particles), 203 bubbles, 204 fireflies,
// 205 clouds (the largest particles), 206 petals.
BENCHMARK(BM_ThemedLevelFrameDrawn)->DenseRange(201, 206)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThemedLevelFrameUndrawn)->DenseRange(201, 206)->Arg(0)->Unit(benchmark::kMicrosecond);

// One effect layer alone on an empty screen, drawn: what the effect itself costs a frame (the
// empty frame, a clear of the picture, is BM_EmptyFrameRendered in BoardFrameBench).
void BM_EffectLayerAlone(benchmark::State& state) {
    const ThemeCatalogue catalogue =
        LoadThemeCatalogue(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content");
    const ThemeEffectInfo* info = catalogue.FindEffect(static_cast<int32_t>(state.range(0)));
    std::unique_ptr<Backend> backend = CreateHeadlessBackend();
    if (info == nullptr || !backend) {
        state.SkipWithError("no such effect, or no headless backend");
        return;
    }
    Engine engine;
    Node& screen = engine.ScreenRoot().CreateChild("Screen");
    screen.size = Vec2{720.0f, 1280.0f};
    screen.localPosition = Vec2{360.0f, 640.0f};
    InstantiateThemeEffect(*info, screen);
    for (auto _ : state) {
        Canvas& canvas = backend->BeginFrame();
        engine.RunHeadlessFrame({}, &canvas);
        backend->EndFrame();
    }
}
BENCHMARK(BM_EffectLayerAlone)->DenseRange(201, 206)->Unit(benchmark::kMicrosecond);

// Drawing one background picture at the canvas's size, as the first screen that shows it does
// (once a run: the picture is kept).
void BM_DrawBackgroundPicture(benchmark::State& state) {
    const ThemeCatalogue catalogue =
        LoadThemeCatalogue(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content");
    const ThemeBackground* background =
        catalogue.FindBackground(static_cast<int32_t>(state.range(0)));
    if (background == nullptr) {
        state.SkipWithError("no such background");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawThemeBackground(*background, 720, 1280)->Data());
    }
}
BENCHMARK(BM_DrawBackgroundPicture)->DenseRange(101, 108)->Unit(benchmark::kMillisecond);

}  // namespace
