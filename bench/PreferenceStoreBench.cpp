// Cost of preference store calls on the disk holding the temporary directory (or
// LETTERPATH_BENCH_DIR). Every write is a committed, synced statement.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"
#include "support/TempFolder.h"

namespace {

// An unset variable gives an empty path, because building a path from a null pointer is undefined.
std::filesystem::path BenchBase() {
    const char* base = std::getenv("LETTERPATH_BENCH_DIR");
    return base != nullptr ? std::filesystem::path(base) : std::filesystem::path();
}

// A new store with 60 keys for each benchmark function. The members initialise in declaration
// order, and dir reads folder, so folder must stay first.
class StoreFixture {
public:
    StoreFixture() {
        // A constructor has no benchmark state to report an error through, so a failed setup ends
        // the whole program.
        if (dir.empty()) {
            std::abort();
        }
        std::string error;
        store = lp::PreferenceStore::Open(dir / "prefs.sqlite3", error);
        if (!store) {
            lp::LogError(error);
            std::abort();
        }
        for (int i = 0; i < 60; ++i) {
            store->SetInt("key" + std::to_string(i), i);
        }
    }
    // The store is closed here, before the members are destroyed, so the database is no longer
    // open when the folder object goes.
    ~StoreFixture() { store.reset(); }

    // LETTERPATH_BENCH_DIR puts the store on another disk.
    lp::test::TempFolder folder{"lpbench", BenchBase()};
    std::filesystem::path dir = folder.Path();
    std::unique_ptr<lp::PreferenceStore> store;
};

void SetInt(benchmark::State& state) {
    StoreFixture fixture;
    int64_t value = 0;
    for (auto _ : state) {
        // The value grows before each write, so no write repeats the number already stored.
        fixture.store->SetInt("gamecoinnum", ++value);
    }
}
BENCHMARK(SetInt)->Unit(benchmark::kMicrosecond);

// The saved level in progress is a JSON text of a few kilobytes.
void SetLevelText(benchmark::State& state) {
    StoreFixture fixture;
    std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    int64_t n = 0;
    for (auto _ : state) {
        // The first letter changes on each pass, b on the first and a on the 26th, so consecutive
        // texts differ while the length stays at the argument's byte count.
        text[0] = static_cast<char>('a' + (++n % 26));
        fixture.store->SetString("Englishgamecurrentlevelworddata", text);
    }
}
BENCHMARK(SetLevelText)->Arg(4096)->Arg(32768)->Unit(benchmark::kMicrosecond);

void GetInt(benchmark::State& state) {
    StoreFixture fixture;
    // Written before timing starts, so the reads look up a key that exists and not the default 0.
    fixture.store->SetInt("gamecoinnum", 200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store->GetInt("gamecoinnum", 0));
    }
}
BENCHMARK(GetInt);

void SetIntThenFlush(benchmark::State& state) {
    StoreFixture fixture;
    int64_t value = 0;
    for (auto _ : state) {
        // Write and flush are timed together; the difference from SetInt is the cost of the flush.
        fixture.store->SetInt("CurrentCountry", ++value);
        fixture.store->Flush();
    }
}
BENCHMARK(SetIntThenFlush)->Unit(benchmark::kMicrosecond);

void OpenStore(benchmark::State& state) {
    StoreFixture fixture;
    // The fixture's own connection is closed first, while its folder and the filled file remain
    // for the loop to reopen. The loop's store is destroyed at the end of each pass, so the time
    // covers closing as well as opening.
    fixture.store.reset();
    for (auto _ : state) {
        std::string error;
        auto store = lp::PreferenceStore::Open(fixture.dir / "prefs.sqlite3", error);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(OpenStore)->Unit(benchmark::kMicrosecond);

void UpperCaseTurkish(benchmark::State& state) {
    const std::u16string word = u"istanbul";
    // Turkish pairs small i with a dotted capital İ, so the first letter needs the language's own
    // rule and not the plain ASCII mapping.
    for (auto _ : state) {
        benchmark::DoNotOptimize(lp::ToUpper(word, "tr"));
    }
}
BENCHMARK(UpperCaseTurkish);

}  // namespace
