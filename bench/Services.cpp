// Costs of the local service stand-ins: a cloud write as the caller sees it and as the writer
// thread saves it (one atomic, synced file rewrite), an analytics line, a child key, and handing
// work through the main thread queue.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/JsonLinesAnalytics.h"
#include "platform/LocalCloud.h"
#include "platform/MainThreadQueue.h"
#include "support/TempFolder.h"

namespace {

// Fills the store with `count` login records of the usual size.
void AddLogins(lp::LocalCloud& cloud, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        lp::Json login = lp::Json::object();
        for (const char* key : {"appVersion", "appID", "deviceName", "deviceModel", "deviceType",
                                "deviceID", "deviceOS", "country", "uid", "appPlatform"}) {
            login[key] = std::string(24, 'x');
        }
        cloud.Set("uc_logins/user/" + cloud.NewChildKey("uc_logins/user"), login);
    }
}

// A store the size of one installation's record after many starts: the player record and
// `logins` login records.
void BM_CloudSetMirroredValue(benchmark::State& state) {
    lp::test::TempFolder dir;
    lp::MainThreadQueue queue;
    lp::LocalCloud cloud(dir.Path(), queue);
    AddLogins(cloud, state.range(0));
    int64_t coins = 0;
    for (auto _ : state) {
        cloud.Set("uc_users/user/gamecoinnum", ++coins);
    }
    queue.Drain();
}
BENCHMARK(BM_CloudSetMirroredValue)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same write waited for until it is on disk: what the writer thread spends per change.
void BM_CloudSetAndFlush(benchmark::State& state) {
    lp::test::TempFolder dir;
    lp::MainThreadQueue queue;
    lp::LocalCloud cloud(dir.Path(), queue);
    AddLogins(cloud, state.range(0));
    cloud.Flush();
    int64_t coins = 0;
    for (auto _ : state) {
        cloud.Set("uc_users/user/gamecoinnum", ++coins);
        cloud.Flush();
    }
    queue.Drain();
}
BENCHMARK(BM_CloudSetAndFlush)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CloudNewChildKey(benchmark::State& state) {
    lp::test::TempFolder dir;
    lp::MainThreadQueue queue;
    lp::LocalCloud cloud(dir.Path(), queue);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cloud.NewChildKey("uc_logins/user"));
    }
}
BENCHMARK(BM_CloudNewChildKey);

void BM_AnalyticsLogEvent(benchmark::State& state) {
    lp::test::TempFolder dir;
    lp::JsonLinesAnalytics sink("bench", dir.Path());
    const lp::AnalyticsFields fields{{"levelId", int64_t{42}},
                                     {"uid", std::string("abcdefghijklmnopqrstuvwxyz01")},
                                     {"afid", std::string("1700000000000-1234567")}};
    for (auto _ : state) {
        sink.LogEvent("level:word:right", fields);
    }
}
BENCHMARK(BM_AnalyticsLogEvent)->Unit(benchmark::kMicrosecond);

void BM_MainThreadQueuePostAndDrain(benchmark::State& state) {
    lp::MainThreadQueue queue;
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            queue.Post([&sum, i] { sum += i; });
        }
        queue.Drain();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_MainThreadQueuePostAndDrain);

}  // namespace
