#include "data/ExtraWordIndex.h"

#include <algorithm>
#include <chrono>

#include "platform/BackgroundWork.h"
#include "platform/Text.h"

namespace lp {

namespace {

// Locales whose upper-casing of plain ASCII letters differs from A-Z (i becomes İ) or that have
// rules for i we leave to ICU.
bool HasSpecialCaseRules(const std::string& localeName) {
    const std::string language = localeName.substr(0, localeName.find_first_of("_-@"));
    return language == "tr" || language == "az" || language == "lt";
}

// Appends the upper-cased word to `out`. Plain ASCII words skip ICU: for them every other
// locale maps exactly a-z to A-Z.
void AppendUpper(std::string_view word, const std::string& localeName, bool asciiFastPath,
                 std::u16string& out) {
    if (asciiFastPath &&
        std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; })) {
        for (const char c : word) {
            out += static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        return;
    }
    out += ToUpper(ToUtf16(word), localeName);
}

// The first four letters packed so that comparing keys orders like comparing the words.
uint64_t PrefixKey(std::u16string_view word) {
    uint64_t key = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        key = (key << 16) | (i < word.size() ? word[i] : 0);
    }
    return key;
}

template <class T>
std::shared_future<T> Ready(T value) {
    std::promise<T> promise;
    promise.set_value(std::move(value));
    return promise.get_future().share();
}

}  // namespace

ExtraWordIndex::ExtraWordIndex() : words(Ready(Words{})) {}

ExtraWordIndex::ExtraWordIndex(const std::vector<std::string>& list, const std::string& localeName)
    : locale(localeName),
      words(Ready(Build(std::vector<std::string_view>(list.begin(), list.end()), localeName))) {}

ExtraWordIndex::ExtraWordIndex(BuildKey /*unused*/, std::string localeName,
                               std::shared_future<Words> pending)
    : locale(std::move(localeName)), words(std::move(pending)) {}

std::shared_ptr<const ExtraWordIndex> ExtraWordIndex::BuildInBackground(ExtraWordSource source,
                                                                        std::string localeName) {
    auto pending = StartBackgroundWork([source = std::move(source), localeName]() mutable {
        Words built = Build(source.words, localeName);
        source = {};  // the words live on in the index only
        return built;
    });
    return std::make_shared<const ExtraWordIndex>(BuildKey{}, std::move(localeName),
                                                  std::move(pending));
}

ExtraWordIndex::Words ExtraWordIndex::Build(const std::vector<std::string_view>& words,
                                            const std::string& localeName) {
    // Upper-case everything into one scratch buffer, sort word numbers by their text (a packed
    // prefix settles most comparisons), then copy the distinct words in order into the final
    // buffer: no allocation per word.
    const bool asciiFastPath = !HasSpecialCaseRules(localeName);
    std::u16string scratch;
    std::vector<uint32_t> starts;
    starts.reserve(words.size() + 1);
    for (const std::string_view word : words) {
        starts.push_back(static_cast<uint32_t>(scratch.size()));
        AppendUpper(word, localeName, asciiFastPath, scratch);
    }
    starts.push_back(static_cast<uint32_t>(scratch.size()));
    const auto scratchEntry = [&](uint32_t i) {
        return std::u16string_view(scratch).substr(starts[i], starts[i + 1] - starts[i]);
    };

    struct Keyed {
        uint64_t prefix;
        uint32_t word;
    };
    std::vector<Keyed> order(words.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = {PrefixKey(scratchEntry(i)), i};
    }
    std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        return scratchEntry(a.word) < scratchEntry(b.word);
    });

    Words built;
    std::u16string& letters = built.letters;
    std::vector<uint32_t>& offsets = built.offsets;
    letters.reserve(scratch.size());
    offsets.reserve(words.size() + 1);
    offsets.push_back(0);
    std::u16string_view previous;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::u16string_view entry = scratchEntry(order[k].word);
        if (k > 0 && entry == previous) {
            continue;
        }
        letters += entry;
        offsets.push_back(static_cast<uint32_t>(letters.size()));
        previous = entry;
    }
    letters.shrink_to_fit();
    offsets.shrink_to_fit();
    return built;
}

bool ExtraWordIndex::ContainsUpper(std::u16string_view upperWord) const {
    const Words& built = Built();
    std::size_t low = 0;
    std::size_t high = built.Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = built.Entry(middle).compare(upperWord);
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

std::size_t ExtraWordIndex::Size() const {
    return Built().Size();
}

bool ExtraWordIndex::IsReady() const {
    return words.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::size_t ExtraWordIndex::MemoryBytes() const {
    const Words& built = Built();
    return built.letters.capacity() * sizeof(char16_t) +
           built.offsets.capacity() * sizeof(uint32_t) + locale.capacity();
}

}  // namespace lp
