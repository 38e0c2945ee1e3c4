// Bonus-word lookup: the upper-cased sorted index against a scan that upper-cases every entry
// (what the first-match rule does literally), the index's build time and size, and the cost of
// loading languages.
//
// Goals: lookup at least 1000 times faster than the scan on 50,000 words; the index of 100,000
// words built in under 30 ms and held in at most 3 MB.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/ContentLoader.h"
#include "data/ExtraWordIndex.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "support/WordLists.h"

namespace {

std::vector<std::string> MakeWords(std::size_t count) {
    return lp::test::RandomWords(count);
}

// Upper-cased probes: every other one is in the list.
std::vector<std::u16string> MakeProbes(const std::vector<std::string>& words) {
    std::vector<std::u16string> probes;
    for (std::size_t i = 0; i < 64; ++i) {
        std::u16string probe = lp::ToUpper(lp::ToUtf16(words[(i * 7919) % words.size()]), "en");
        if (i % 2) {
            probe += u'Q';
        }
        probes.push_back(probe);
    }
    return probes;
}

void BM_IndexedLookup(benchmark::State& state) {
    const auto words = MakeWords(static_cast<std::size_t>(state.range(0)));
    const lp::ExtraWordIndex index(words, "en");
    const auto probes = MakeProbes(words);
    std::size_t i = 0;
    for (auto _ : state) {
        // Upper-casing the traced word is part of the lookup, as in the game.
        benchmark::DoNotOptimize(index.Contains(probes[i++ % probes.size()]));
    }
}
BENCHMARK(BM_IndexedLookup)->Arg(50000)->Arg(100000);

void BM_LinearScanLookup(benchmark::State& state) {
    const auto words = MakeWords(static_cast<std::size_t>(state.range(0)));
    const auto probes = MakeProbes(words);
    const std::string locale = "en";
    std::size_t i = 0;
    for (auto _ : state) {
        const std::u16string upper = lp::ToUpper(probes[i++ % probes.size()], locale);
        bool found = false;
        for (const std::string& entry : words) {
            if (lp::ToUpper(lp::ToUtf16(entry), locale) == upper) {
                found = true;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LinearScanLookup)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State& state) {
    const auto words = MakeWords(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const lp::ExtraWordIndex index(words, "en");
        bytes = index.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["index_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["bytes_per_word"] =
        static_cast<double>(bytes) / static_cast<double>(words.size());
}
BENCHMARK(BM_BuildIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

// The shipped languages: the list and texts of all twelve (what start-up reads), and each
// language's levels, dictionary and index (read on first use).
void BM_LoadLanguageList(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(lp::LoadContent(LETTERPATH_SOURCE_DIR "/content"));
    }
}
BENCHMARK(BM_LoadLanguageList)->Unit(benchmark::kMillisecond);

void BM_LoadOneLanguage(benchmark::State& state) {
    const lp::LanguagesInfo languages = lp::LoadContent(LETTERPATH_SOURCE_DIR "/content");
    const auto& country = languages.Countries[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        lp::Country copy = country;
        lp::LoadLanguageData(copy);
        benchmark::DoNotOptimize(copy.ExtraWordLookup);
    }
    state.SetLabel(country.EnglishName);
}
BENCHMARK(BM_LoadOneLanguage)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace
