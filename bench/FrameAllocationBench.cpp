// Heap allocations per frame on the screens players see: the program started headless on
// English content, then every frame counted alone (updates, scheduler, tweens and, when drawn,
// the whole screen into the headless 720 x 1280 picture).
//   - the start screen, settled;
//   - the level screen of levels 3 (3 x 3) and 376 (7 x 7) while a trace is dragged back and
//     forth along the bottom row, one cell a frame;
//   - the level end: the last word of level 3 traced, then three seconds of the level end.
// Every allocation of the main thread counts (malloc, calloc and realloc, which C++'s new, SDL
// and the font library all go through). Reported per frame: allocs_p50, allocs_max and
// allocs_mean. Goals: none in an undrawn frame, under 10 in a drawn one.

#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ScreenSession.h"
#include "board/GridController.h"
#include "data/DataManager.h"

// The C library's own allocator, under the names it exports beside malloc.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {

// Counted on the thread that sets counting: other threads (the log, the cloud queue) may
// allocate at any time.
thread_local bool counting = false;
thread_local uint64_t counted = 0;

// With LETTERPATH_ALLOCATION_STACKS set, the call stacks of the counted allocations are kept
// (the most frequent printed at the end, as addresses for addr2line).
struct Stack {
    void* frames[14] = {};
    int depth = 0;
    uint64_t count = 0;
};
constexpr size_t StackSlots = 4096;
Stack stacks[StackSlots];
const bool keepStacks = std::getenv("LETTERPATH_ALLOCATION_STACKS") != nullptr;

void Count() {
    if (!counting) {
        return;
    }
    ++counted;
    if (!keepStacks) {
        return;
    }
    counting = false;  // backtrace may allocate on its first call
    Stack stack;
    stack.depth = backtrace(stack.frames, 14);
    counting = true;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < stack.depth; ++i) {
        hash = (hash ^ reinterpret_cast<uintptr_t>(stack.frames[i])) * 1099511628211ull;
    }
    for (size_t probe = 0; probe < StackSlots; ++probe) {
        Stack& slot = stacks[(hash + probe) % StackSlots];
        if (slot.count == 0) {
            slot = stack;
        }
        if (std::equal(slot.frames, slot.frames + 14, stack.frames)) {
            ++slot.count;
            return;
        }
    }
}

void PrintStacks() {
    std::vector<const Stack*> kept;
    for (const Stack& stack : stacks) {
        if (stack.count > 0) {
            kept.push_back(&stack);
        }
    }
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->count > b->count; });
    for (size_t i = 0; i < std::min<size_t>(kept.size(), 40); ++i) {
        std::fprintf(stderr, "--- %llu allocations\n",
                     static_cast<unsigned long long>(kept[i]->count));
        backtrace_symbols_fd(const_cast<void* const*>(kept[i]->frames), kept[i]->depth, 2);
    }
    std::fill(std::begin(stacks), std::end(stacks), Stack{});
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
}

namespace {

using namespace lp;
using namespace lp::bench;

class FrameAllocations {
public:
    void Add(uint64_t count) { counts.push_back(count); }
    void Report(benchmark::State& state) {
        if (counts.empty()) {
            return;
        }
        std::sort(counts.begin(), counts.end());
        uint64_t total = 0;
        for (const uint64_t count : counts) {
            total += count;
        }
        state.counters["allocs_p50"] = static_cast<double>(counts[counts.size() / 2]);
        state.counters["allocs_max"] = static_cast<double>(counts.back());
        state.counters["allocs_mean"] =
            static_cast<double>(total) / static_cast<double>(counts.size());
        state.counters["frames"] = static_cast<double>(counts.size());
        if (keepStacks) {
            PrintStacks();
        }
    }

private:
    std::vector<uint64_t> counts;
};

uint64_t CountedFrame(ScreenSession& session, const std::vector<PointerEvent>& events, bool drawn) {
    counted = 0;
    counting = true;
    session.TimedFrame(events, drawn);
    counting = false;
    return counted;
}

void StartScreen(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    ScreenSession session(1);
    if (!session.Ready()) {
        state.SkipWithError("the start screen did not start");
        return;
    }
    session.Frames(30, drawn);
    for (auto _ : state) {
        FrameAllocations allocations;
        for (int i = 0; i < 300; ++i) {
            allocations.Add(CountedFrame(session, {}, drawn));
        }
        allocations.Report(state);
    }
}
BENCHMARK(StartScreen)->ArgName("drawn")->Arg(1)->Arg(0)->Iterations(1);

// The pointer held on the bottom row, moved one cell a frame to its far end and back; the
// first pass is not counted (the copies of the trace's looks are made there, as in a game).
void LevelTrace(benchmark::State& state) {
    const bool drawn = state.range(1) != 0;
    ScreenSession session(static_cast<int>(state.range(0)));
    if (!session.Ready() || !session.OpenLevel()) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    GridController* grid = GridController::instance;
    const int columns = DataManager::instance->GetCurrentLevelData().GridSizeX;
    session.TimedFrame({{PointerEvent::Type::Down, *grid->CellWorldCentre(0, 0)}}, drawn);
    int step = 1;
    const auto next = [&] {
        const int x = step < columns ? step : 2 * columns - 2 - step;
        step = (step + 1) % std::max(1, 2 * columns - 2);
        std::vector<PointerEvent> events;
        if (const std::optional<Vec2> at = grid->CellWorldCentre(x, 0)) {
            events.push_back({PointerEvent::Type::Move, *at});
        }
        return events;
    };
    for (int i = 0; i < 2 * columns; ++i) {
        session.TimedFrame(next(), drawn);
    }
    for (auto _ : state) {
        FrameAllocations allocations;
        for (int i = 0; i < 300; ++i) {
            const std::vector<PointerEvent> events = next();
            allocations.Add(CountedFrame(session, events, drawn));
        }
        allocations.Report(state);
    }
}
BENCHMARK(LevelTrace)
    ->ArgNames({"level", "drawn"})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Args({376, 1})
    ->Args({376, 0})
    ->Iterations(1);

// Every word of level 3 but the last traced, then the last one's frames and three seconds of
// the level end counted. The level end's views are new there: their first frames make them.
void LevelEnd(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    ScreenSession session(3);
    if (!session.Ready() || !session.OpenLevel() || !session.TraceAllButLastWord(drawn)) {
        state.SkipWithError("the level screen did not start");
        return;
    }
    for (auto _ : state) {
        FrameTimes ignored;
        session.TraceLastWord(ignored, drawn);
        FrameAllocations allocations;
        for (int i = 0; i < 180; ++i) {
            allocations.Add(CountedFrame(session, {}, drawn));
        }
        allocations.Report(state);
    }
}
BENCHMARK(LevelEnd)->ArgName("drawn")->Arg(1)->Arg(0)->Iterations(1);

}  // namespace
