#include "data/ExtraWordIndex.h"

#include <algorithm>
#include <numeric>

#include "platform/Text.h"

namespace lp {

ExtraWordIndex::ExtraWordIndex(const std::vector<std::string>& words, const std::string& localeName)
    : locale(localeName) {
    // Upper-case everything into one scratch buffer, sort word numbers by their text, then copy
    // the distinct words in order into the final buffer: no allocation per word.
    std::u16string scratch;
    std::vector<uint32_t> starts;
    starts.reserve(words.size() + 1);
    for (const std::string& word : words) {
        starts.push_back(static_cast<uint32_t>(scratch.size()));
        scratch += ToUpper(ToUtf16(word), locale);
    }
    starts.push_back(static_cast<uint32_t>(scratch.size()));
    const auto scratchEntry = [&](uint32_t i) {
        return std::u16string_view(scratch).substr(starts[i], starts[i + 1] - starts[i]);
    };

    std::vector<uint32_t> order(words.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return scratchEntry(a) < scratchEntry(b); });

    letters.reserve(scratch.size());
    offsets.reserve(words.size() + 1);
    offsets.push_back(0);
    std::u16string_view previous;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::u16string_view entry = scratchEntry(order[k]);
        if (k > 0 && entry == previous) {
            continue;
        }
        letters += entry;
        offsets.push_back(static_cast<uint32_t>(letters.size()));
        previous = entry;
    }
    letters.shrink_to_fit();
    offsets.shrink_to_fit();
}

bool ExtraWordIndex::ContainsUpper(std::u16string_view upperWord) const {
    std::size_t low = 0;
    std::size_t high = Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = Entry(middle).compare(upperWord);
        if (order == 0) {
            return true;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

bool ExtraWordIndex::Contains(std::u16string_view word) const {
    return ContainsUpper(ToUpper(word, locale));
}

std::size_t ExtraWordIndex::MemoryBytes() const {
    return letters.capacity() * sizeof(char16_t) + offsets.capacity() * sizeof(uint32_t) +
           locale.capacity();
}

}  // namespace lp
