#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/Authoring.h"
#include "support/WordLists.h"

// The level designer's tiling search on boards of the sizes the difficulty curve uses. The whole
// content build (about 640 levels) should take seconds, so one level should take milliseconds.
namespace {

using lp::test::WordsOfLengths;

const std::vector<std::vector<int>> Lists = {
    {3, 3, 3},                                   // 3x3, the first levels
    {4, 5, 6, 5},                                // 4x5
    {4, 5, 6, 5, 4, 6},                          // 5x6
    {5, 6, 4, 5, 6, 4, 5, 7},                    // 6x7
    {5, 6, 7, 4, 5, 6, 7, 4, 5},                 // 7x7, the last levels
    {3, 9, 6, 7, 8, 4, 5},                       // 6x7
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 6x7 in threes
};

void BM_AuthorLevel(benchmark::State& state) {
    const std::vector<std::string> words = WordsOfLengths(Lists[state.range(0)]);
    lp::AuthorSettings settings;
    for (auto _ : state) {
        settings.Seed++;
        const lp::AuthorResult result = lp::AuthorLevel(words, settings);
        benchmark::DoNotOptimize(result.Level);
        if (result.Serpentine) {
            state.SkipWithError("the search fell back to a serpentine");
            break;
        }
    }
    state.SetLabel(std::to_string(words.size()) + " words");
}
BENCHMARK(BM_AuthorLevel)->DenseRange(0, static_cast<int>(Lists.size()) - 1);

}  // namespace
