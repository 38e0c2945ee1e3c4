#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lp {

// Words as read from a dictionary file: views into the file's text, which they keep alive.
struct ExtraWordSource {
    std::unique_ptr<const std::string> text;
    std::vector<std::string_view> words;
};

// The bonus-word dictionary as a set of upper-cased UTF-16 words: one contiguous sorted buffer
// with an offset per word, searched by halving. Built once per language load, at once or on a
// worker thread; a query waits until it is built. Its answer equals "some entry upper-cases to
// the same text as the word" for the locale it was built with. Safe to share between threads.
class ExtraWordIndex {
    struct Words;
    // Only BuildInBackground makes an index on a pending build.
    class BuildKey {
        friend class ExtraWordIndex;
        BuildKey() = default;
    };

public:
    ExtraWordIndex();
    // `words` are UTF-8 as authored; each is upper-cased with `localeName` (ICU id, e.g. "tr").
    ExtraWordIndex(const std::vector<std::string>& words, const std::string& localeName);
    // The same, built on a worker thread at a lower priority (the source is dropped once built).
    static std::shared_ptr<const ExtraWordIndex> BuildInBackground(ExtraWordSource source,
                                                                   std::string localeName);
    ExtraWordIndex(BuildKey key, std::string localeName, std::shared_future<Words> pending);

    // `upperWord` must already be upper-cased with Locale().
    bool ContainsUpper(std::u16string_view upperWord) const;
    // Upper-cases `word` with Locale() first.
    bool Contains(std::u16string_view word) const;

    std::size_t Size() const;
    const std::string& Locale() const { return locale; }
    // Whether the index is built (a query then does not wait).
    bool IsReady() const;
    // Bytes held by the index's buffers.
    std::size_t MemoryBytes() const;

private:
    struct Words {
        std::u16string letters;         // every distinct word, sorted, back to back
        std::vector<uint32_t> offsets;  // word i is letters[offsets[i], offsets[i + 1])

        std::size_t Size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
        std::u16string_view Entry(std::size_t i) const {
            return std::u16string_view(letters).substr(offsets[i], offsets[i + 1] - offsets[i]);
        }
    };

    static Words Build(const std::vector<std::string_view>& words, const std::string& localeName);
    // Waits for the build.
    const Words& Built() const { return words.get(); }

    std::string locale;
    std::shared_future<Words> words;
};

}  // namespace lp
