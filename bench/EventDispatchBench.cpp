// What one analytics event costs the main thread: the service object's dispatch, with its
// identity fields, to the four local services (social SDK, second analytics service,
// attribution SDK and cloud analytics), each appending and flushing one JSON line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/LocalServiceSdks.h"
#include "platform/MainThreadQueue.h"
#include "services/SdkManager.h"
#include "support/TempFolder.h"

namespace {

void BM_LogEventToFourServices(benchmark::State& state) {
    lp::test::TempFolder dir;
    lp::MainThreadQueue queue;
    lp::LocalServiceSdks sdks(dir.Path(), queue);
    lp::SdkServices services;
    services.Social = &sdks.social;
    services.Attribution = &sdks.attribution;
    services.Analytics = &sdks.analytics;
    services.Cloud = &sdks.cloud;
    lp::SdkManager sdk(services);
    sdk.InitSdk(true);
    queue.Drain();  // the social SDK is up and the cloud runs
    queue.Drain();
    sdk.uid = "abcdefghijklmnopqrstuvwxyz01";
    for (auto _ : state) {
        sdk.LogEvent("level:word:combo",
                     lp::AnalyticsFields{{"levelId", int64_t{42}}, {"comboNum", int64_t{3}}});
    }
}
BENCHMARK(BM_LogEventToFourServices)->Unit(benchmark::kMicrosecond);

}  // namespace
