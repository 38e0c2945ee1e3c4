// The bonus-word index answers exactly as a scan that upper-cases every entry.

#include <gtest/gtest.h>

#include <thread>

#include "data/ExtraWordIndex.h"
#include "platform/Text.h"

namespace lp {
namespace {

// Compares the bonus-word index with a plain linear scan that serves as the reference. The scan
// upper-cases the probe and each entry with the same locale and compares the results, so the index
// is held to this rule and not to a hand-written list of answers. The last test holds an index
// built in the background to one built at once, with several threads asking while it may still be
// building.
bool ScanFindsFirstMatch(const std::vector<std::string>& words, std::u16string_view word,
                         const std::string& locale) {
    const std::u16string upper = ToUpper(word, locale);
    for (const std::string& entry : words) {
        if (ToUpper(ToUtf16(entry), locale) == upper) {
            return true;
        }
    }
    return false;
}

TEST(ExtraWordIndex, AgreesWithTheUpperCasingScan) {
    // Entries that differ only in case, that are prefixes of each other, and an é both as one
    // character and as e with a combining accent, which must stay different words.
    const std::vector<std::string> words = {
        "cat",  "Cat",  "CAT",      "act", "a",    "ab",   "abc", "abd",       "zebra", "straße",
        "kedi", "ılık", "İstanbul", "ёж",  "Ёлка", "かな", "é",   "e\xCC\x81", "zz",    "zzz"};
    // Among them are near misses for a sorted search: a prefix, a word one letter too long, the
    // empty word, "abe" just after "abd", and U+FFFF behind the last entry.
    const std::vector<std::u16string> probes = {
        u"cat",      u"CAT",       u"cAt",     u"ca",
        u"cats",     u"",          u"a",       u"ABC",
        u"abe",      u"ZEBRA",     u"STRASSE", u"straße",
        u"KEDI",     u"KED\u0130", u"ILIK",    u"\u0131l\u0131k",
        u"istanbul", u"ISTANBUL",  u"ЁЖ",      u"ёлка",
        u"かな",     u"É",         u"E\u0301", u"zz",
        u"z",        u"zzzz",      u"\uFFFF"};
    // Turkish and Azeri turn i into İ. So "istanbul" finds "İstanbul" under "tr" but not under
    // "en", where it becomes ISTANBUL.
    for (const std::string locale : {"en", "tr", "az", "lt", "de", ""}) {
        const ExtraWordIndex index(words, locale);
        for (const std::u16string& probe : probes) {
            EXPECT_EQ(index.Contains(probe), ScanFindsFirstMatch(words, probe, locale))
                << "locale '" << locale << "', probe " << ToUtf8(probe);
        }
    }
}

TEST(ExtraWordIndex, DuplicatesShareOneEntryAndAnEmptyIndexFindsNothing) {
    const ExtraWordIndex index({"dog", "Dog", "DOG", "cow"}, "en");
    // The three spellings of dog become DOG, which leaves DOG and COW.
    EXPECT_EQ(index.Size(), 2u);
    EXPECT_TRUE(index.ContainsUpper(u"DOG"));
    EXPECT_FALSE(index.ContainsUpper(u"dog"));  // the caller upper-cases for ContainsUpper
    const ExtraWordIndex empty({}, "en");
    EXPECT_FALSE(empty.Contains(u""));
    EXPECT_FALSE(empty.Contains(u"A"));
}

// The words laid out as a dictionary file's text with views into it.
ExtraWordSource SourceOf(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word + "\n";
    }
    ExtraWordSource source;
    // The text gets its final heap address before views are taken. Views into the local string
    // would dangle once it is moved or destroyed, while returning the source moves only the
    // pointer.
    source.text = std::make_unique<const std::string>(std::move(text));
    std::string_view rest = *source.text;
    for (const std::string& word : words) {
        source.words.push_back(rest.substr(0, word.size()));
        // Steps over the word and its line break: for "cat" four characters go.
        rest.remove_prefix(word.size() + 1);
    }
    return source;
}

// Built on a worker, the index answers as one built at once, to queries from several threads
// that wait for it together; one dropped before it is built ends cleanly.
TEST(ExtraWordIndex, ABackgroundBuildAnswersAsOneBuiltAtOnce) {
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i) {
        // 7919 shares no factor with 20000, so the numbers are all different and come out of
        // order: i = 1 gives "w7919i", i = 3 gives "w3757ı".
        words.push_back("w" + std::to_string(i * 7919 % 20000) + (i % 3 == 0 ? "ı" : "i"));
    }
    for (const std::string locale : {"en", "tr"}) {
        const ExtraWordIndex now(words, locale);
        const auto later = ExtraWordIndex::BuildInBackground(SourceOf(words), locale);
        EXPECT_EQ(later->Locale(), locale);
        std::vector<std::thread> askers;
        // One counter per thread, so the threads need no lock; they are read after the joins.
        std::vector<int> disagreements(4);
        for (std::size_t t = 0; t < disagreements.size(); ++t) {
            // The loop variable t is copied, because it changes while the threads run.
            askers.emplace_back([&, t] {
                for (std::size_t i = t; i < words.size(); i += 97) {
                    const std::u16string probe = ToUtf16(words[i]);
                    disagreements[t] += later->Contains(probe) != now.Contains(probe);
                    // With an x added the word is in neither index, so misses are compared too.
                    disagreements[t] += later->Contains(probe + u"x") != now.Contains(probe + u"x");
                }
            });
        }
        for (std::thread& asker : askers) {
            asker.join();
        }
        EXPECT_EQ(disagreements, std::vector<int>(4, 0)) << locale;
        EXPECT_TRUE(later->IsReady());
        EXPECT_EQ(later->Size(), now.Size());
    }
    (void)ExtraWordIndex::BuildInBackground(SourceOf(words), "en");
}

}  // namespace
}  // namespace lp
