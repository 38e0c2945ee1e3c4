#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/Authoring.h"

// The level designer's tiling search on boards of the sizes the difficulty curve uses. The whole
// content build (about 640 levels) should take seconds, so one level should take milliseconds.
namespace {

std::vector<std::string> WordsOfLengths(const std::vector<int>& lengths) {
    std::vector<std::string> words;
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string word(1, static_cast<char>('A' + i));
        word.resize(lengths[i], 'X');
        words.push_back(word);
    }
    return words;
}

const std::vector<std::vector<int>> Lists = {
    {3, 3, 3},                                         // 3x3, the first levels
    {4, 5, 6, 5},                                      // 4x5
    {4, 5, 6, 5, 4, 6},                                // 5x6
    {5, 6, 4, 5, 6, 4, 5, 7},                          // 6x7
    {5, 6, 7, 4, 5, 6, 7, 4, 5},                       // 7x7, the last levels
    {3, 9, 6, 7, 8, 4, 4, 3, 4},                       // 6x8
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 6x8 in threes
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
