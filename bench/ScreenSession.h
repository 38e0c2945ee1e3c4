#pragma once

// The program started headless on a fresh data folder at a chosen English level, with frames
// run and timed one at a time, and the percentiles the screen benchmarks report.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "board/GridController.h"
#include "data/DataManager.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace lp::bench {

// Frame times; Report sets p50_us, p99_us and max_us on the benchmark.
class FrameTimes {
public:
    void Add(std::chrono::steady_clock::duration spent) {
        micros.push_back(std::chrono::duration<double, std::micro>(spent).count());
    }
    double Percentile(double p) {
        if (micros.empty()) {
            return 0.0;
        }
        std::sort(micros.begin(), micros.end());
        const size_t at = std::min(micros.size() - 1, static_cast<size_t>(p * micros.size()));
        return micros[at];
    }
    void Report(benchmark::State& state) {
        state.counters["p50_us"] = Percentile(0.50);
        state.counters["p99_us"] = Percentile(0.99);
        state.counters["max_us"] = Percentile(1.0);
        state.counters["frames"] = static_cast<double>(micros.size());
    }

private:
    std::vector<double> micros;
};

// The program started headless on `dataFolder`: the source tree's content, English, seed 1, the
// picture `size` (720 x 1280 when not given). Null when it does not start.
inline std::unique_ptr<App> StartHeadlessEnglish(const std::filesystem::path& dataFolder,
                                                 std::optional<PixelSize> size = {}) {
    AppSettings settings;
    settings.headless = true;
    settings.windowSize = size;
    settings.dataDir = dataFolder;
    settings.contentDir = std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content";
    settings.seed = 1;
    settings.buildLanguage = CountryType::English;
    auto app = std::make_unique<App>(settings);
    std::ostringstream err;
    if (app->Start(err) != ExitOk) {
        return nullptr;
    }
    return app;
}

class ScreenSession {
public:
    explicit ScreenSession(int level, std::optional<PixelSize> size = {}) {
        std::string error;
        {
            auto prefs = PreferenceStore::Open(folder.Path() / "prefs.sqlite3", error);
            if (!prefs) {
                return;
            }
            prefs->SetInt("Englishcurrentgamelevelnum", level);
            prefs->SetInt("level2guideisshow", 1);
        }
        app = StartHeadlessEnglish(folder.Path(), size);
    }

    bool Ready() const { return app != nullptr; }

    int Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        return app->RunScriptText(in, out, err);
    }

    // From the start screen to the level screen with board input on, its last frame drawn (the
    // script's frames are not, and the game draws every frame: the copies the screen keeps are
    // made there, untimed, as in the frames before in a game).
    bool OpenLevel() {
        if (Script("wait 1\npress GameButton\nwait-input 15\nwait 1\n") != ExitOk ||
            GridController::instance == nullptr) {
            return false;
        }
        Frames(1, true);
        return true;
    }

    std::chrono::steady_clock::duration TimedFrame(const std::vector<PointerEvent>& events,
                                                   bool drawn) {
        AppContext& context = app->Context();
        const auto start = std::chrono::steady_clock::now();
        if (drawn) {
            Canvas& canvas = context.backend.BeginFrame();
            context.engine.RunHeadlessFrame(events, &canvas);
            context.backend.EndFrame();
        } else {
            context.engine.RunHeadlessFrame(events, nullptr);
        }
        return std::chrono::steady_clock::now() - start;
    }

    void Frames(int count, bool drawn) {
        for (int i = 0; i < count; ++i) {
            TimedFrame({}, drawn);
        }
    }

    // Traces every word of the level but the last, untimed (drawn when drawn), each after the
    // board takes input.
    bool TraceAllButLastWord(bool drawn) {
        const std::vector<WordInfo> words = DataManager::instance->GetCurrentLevelData().WordsInfo;
        FrameTimes ignored;
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (!Trace(words[i], ignored, drawn)) {
                return false;
            }
        }
        return !words.empty();
    }
    // Traces the last word, its frames timed.
    bool TraceLastWord(FrameTimes& times, bool drawn) {
        const std::vector<WordInfo>& words = DataManager::instance->GetCurrentLevelData().WordsInfo;
        return !words.empty() && Trace(WordInfo(words.back()), times, drawn);
    }

private:
    bool Trace(const WordInfo& word, FrameTimes& times, bool drawn) {
        for (int i = 0; i < 600 && !GridController::instance->isCanLink; ++i) {
            times.Add(TimedFrame({}, drawn));
        }
        GridController* grid = GridController::instance;
        if (grid == nullptr || !grid->isCanLink || word.Letters.empty()) {
            return false;
        }
        std::optional<Vec2> at;
        for (size_t i = 0; i < word.Letters.size(); ++i) {
            at = grid->CellWorldCentre(word.Letters[i].LetterPosX, word.Letters[i].LetterPosY);
            if (!at) {
                return false;
            }
            const auto type = i == 0 ? PointerEvent::Type::Down : PointerEvent::Type::Move;
            times.Add(TimedFrame({{type, *at}}, drawn));
        }
        times.Add(TimedFrame({{PointerEvent::Type::Up, *at}}, drawn));
        return true;
    }

    lp::test::TempFolder folder{"lpbench"};
    std::unique_ptr<App> app;
};

}  // namespace lp::bench
