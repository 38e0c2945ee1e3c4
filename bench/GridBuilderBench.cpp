// Time per call of the grid builder and the share of calls that return a layout, for three level
// sizes. Prints the median time of single calls (median_us), the share of calls that returned a
// layout (layouts) and the heap allocations per call (allocs_per_call), which are the result's
// own records and the words' UTF-16 copies, not per candidate cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "grid/WordGrid.h"
#include "platform/Random.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Counts every allocation of the program; the pairs below replace the global ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

void BuildLayouts(benchmark::State& state, const std::vector<std::string>& words) {
    lp::SeededRandom random(12345);
    lp::WordGrid builder(random);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    long long layouts = 0;
    long long calls = 0;
    builder.GetTheLevelWordGrid(words);  // warm the builder's buffers
    const long long allocationsBefore = allocations.load();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto level = builder.GetTheLevelWordGrid(words);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(level);
        layouts += level.has_value() ? 1 : 0;
        ++calls;
        if (micros.size() < micros.capacity()) {
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
    }
    const long long allocationsDuring = allocations.load() - allocationsBefore;
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
    state.counters["layouts"] = calls ? static_cast<double>(layouts) / calls : 0.0;
    state.counters["allocs_per_call"] =
        calls ? static_cast<double>(allocationsDuring) / calls : 0.0;
}

void ThreeWords12Letters(benchmark::State& state) {
    BuildLayouts(state, {"BIRD", "FISH", "LAMB"});
}
void SixWords30Letters(benchmark::State& state) {
    BuildLayouts(state, {"HORSE", "MOUSE", "EAGLE", "TIGER", "ZEBRA", "PANDA"});
}
void NineWords49Letters(benchmark::State& state) {
    BuildLayouts(state, {"CHICKEN", "RABBIT", "TURTLE", "DONKEY", "HORSE", "MOUSE", "EAGLE",
                         "TIGER", "BEAR"});
}

BENCHMARK(ThreeWords12Letters);
BENCHMARK(SixWords30Letters);
BENCHMARK(NineWords49Letters);

}  // namespace
