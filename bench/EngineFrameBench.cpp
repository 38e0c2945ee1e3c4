// One frame of the engine with 200 nodes and 100 running tweens: updates, scheduler, tweens,
// the draw walk and the end-of-frame sweep. Goal: under 1 ms of CPU per frame on one core.
// Also counts heap allocations per frame (the steady state should need none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "support/RecordingCanvas.h"

namespace {

std::atomic<uint64_t> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions (malloc-backed, so GCC's pairing
// check misreads them).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace lp {
namespace {

using test::NullCanvas;

// Stands in for an image widget: one filled rect per node.
struct Panel : Component {
    Color color{0.2f, 0.4f, 0.8f, 1.0f};
    void Draw(Canvas& canvas, const DrawContext& ctx) override {
        Color tinted = color;
        tinted.a *= ctx.alpha;
        canvas.FillRoundedRect(ctx.world, GetNode().LocalRect(), 8.0f, tinted);
    }
};

// Stands in for a per-frame controller.
struct Ticker : Component {
    float total = 0.0f;
    void Update(float dt) override { total += dt; }
};

// 10 groups of 19 children under the screen root: 200 nodes with the groups and the root.
void BuildScene(Engine& engine) {
    Node& root = engine.ScreenRoot().CreateChild("board");
    root.localPosition = {360.0f, 640.0f};
    int tweenCount = 0;
    for (int g = 0; g < 10; ++g) {
        Node& group = root.CreateChild("group" + std::to_string(g));
        group.localPosition = {0.0f, -300.0f + 60.0f * static_cast<float>(g)};
        group.size = {700.0f, 56.0f};
        group.AddComponent<Panel>();
        for (int i = 0; i < 19; ++i) {
            Node& cell = group.CreateChild("cell" + std::to_string(i));
            cell.localPosition = {-340.0f + 36.0f * static_cast<float>(i), 0.0f};
            cell.size = {32.0f, 32.0f};
            Panel& panel = cell.AddComponent<Panel>();
            if (i % 2 == 0) {
                cell.AddComponent<Ticker>();
            }
            if (tweenCount < 100 && i % 2 == 1) {
                ++tweenCount;
                TweenManager& tweens = engine.Tweens();
                switch (tweenCount % 4) {
                    case 0:
                        tweens.LocalMoveTo(cell, cell.localPosition + Vec2{0.0f, 20.0f}, 0.7f)
                            .SetLoops(-1, LoopType::Yoyo);
                        break;
                    case 1:
                        tweens.ScaleTo(cell, 1.3f, 0.5f).SetLoops(-1, LoopType::Yoyo);
                        break;
                    case 2:
                        tweens.RotateTo(cell, 90.0f, 0.9f).SetLoops(-1, LoopType::Restart);
                        break;
                    default: {
                        Panel* p = &panel;
                        tweens
                            .TweenColor(
                                cell, [p] { return p->color; }, [p](Color c) { p->color = c; },
                                Color{1.0f, 0.5f, 0.0f, 0.5f}, 0.6f)
                            .SetEase(Ease::InOutCubic)
                            .SetLoops(-1, LoopType::Yoyo);
                        break;
                    }
                }
            }
        }
    }
    // Each odd cell carries one tween: 10 groups x 9 = 90; top up to 100 on the groups.
    for (int g = 0; tweenCount < 100; ++g) {
        ++tweenCount;
        engine.Tweens()
            .ScaleTo(*root.Find("group" + std::to_string(g)), 1.05f, 0.8f)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void RunFrames(benchmark::State& state, Canvas* canvas, Backend* backend) {
    Engine engine(WallClock::Virtual(WallClock::TimePoint{}));
    BuildScene(engine);
    auto frame = [&] {
        if (backend != nullptr) {
            Canvas& target = backend->BeginFrame();
            engine.RunHeadlessFrame({}, &target);
            backend->EndFrame();
        } else {
            engine.RunHeadlessFrame({}, canvas);
        }
    };
    for (int i = 0; i < 10; ++i) {
        frame();  // warm up: tweens started, scratch buffers grown
    }
    if (engine.Tweens().ActiveCount() != 100) {
        state.SkipWithError("expected 100 running tweens");
        return;
    }
    const uint64_t allocationsBefore = allocations.load();
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - allocationsBefore) /
                           static_cast<double>(std::max<int64_t>(1, state.iterations())));
    state.counters["tweens"] = static_cast<double>(engine.Tweens().ActiveCount());
}

void BM_EngineFrameNullCanvas(benchmark::State& state) {
    NullCanvas canvas;
    RunFrames(state, &canvas, nullptr);
}
BENCHMARK(BM_EngineFrameNullCanvas)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameNoRender(benchmark::State& state) {
    RunFrames(state, nullptr, nullptr);
}
BENCHMARK(BM_EngineFrameNoRender)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameHeadlessBackend(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Backend> backend = CreateHeadlessBackend(&error);
    if (!backend) {
        state.SkipWithError(("no headless backend: " + error).c_str());
        return;
    }
    RunFrames(state, nullptr, backend.get());
}
BENCHMARK(BM_EngineFrameHeadlessBackend)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lp
