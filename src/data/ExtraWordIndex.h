#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lp {

// The bonus-word dictionary as a set of upper-cased UTF-16 words: one contiguous sorted buffer
// with an offset per word, searched by halving. Built once per language load. Its answer equals
// "some entry upper-cases to the same text as the word" for the locale it was built with.
class ExtraWordIndex {
public:
    ExtraWordIndex() = default;
    // `words` are UTF-8 as authored; each is upper-cased with `localeName` (ICU id, e.g. "tr").
    ExtraWordIndex(const std::vector<std::string>& words, const std::string& localeName);

    // `upperWord` must already be upper-cased with Locale().
    bool ContainsUpper(std::u16string_view upperWord) const;
    // Upper-cases `word` with Locale() first.
    bool Contains(std::u16string_view word) const;

    std::size_t Size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    const std::string& Locale() const { return locale; }
    // Bytes held by the index's buffers.
    std::size_t MemoryBytes() const;

private:
    std::u16string_view Entry(std::size_t i) const {
        return std::u16string_view(letters).substr(offsets[i], offsets[i + 1] - offsets[i]);
    }

    std::string locale;
    std::u16string letters;         // every distinct word, sorted, back to back
    std::vector<uint32_t> offsets;  // word i is letters[offsets[i], offsets[i + 1])
};

}  // namespace lp
