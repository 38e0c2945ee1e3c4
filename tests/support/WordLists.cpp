/*
 * Makes word lists for tests, either from exact lengths or from a seeded random source, so that
 * equal arguments give equal lists.
 */
#include "support/WordLists.h"

#include "platform/Random.h"
#include "platform/Text.h"

namespace lp::test {

std::vector<std::string> WordsOfLengths(const std::vector<int>& lengths) {
    std::vector<std::string> words;
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string word(1, static_cast<char>('A' + i));
        word.resize(static_cast<size_t>(lengths[i]), 'X');
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> RandomWords(std::size_t count, uint64_t seed) {
    static const char16_t Letters[] = u"abcdefghijklmnopqrstuvwxyzäöüéçñ";
    SeededRandom random(seed);
    std::vector<std::string> words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string word;
        const int length = random.Range(3, 11);
        for (int k = 0; k < length; ++k) {
            const bool accented = random.Range(0, 40) == 0;
            // Indexes 0 to 25 are the plain letters and 26 to 31 the accented ones. Index 32 is
            // the terminating zero, so this relies on Range leaving out its upper bound.
            word += Letters[accented ? random.Range(26, 32) : random.Range(0, 26)];
        }
        words.push_back(ToUtf8(word));
    }
    return words;
}

}  // namespace lp::test
