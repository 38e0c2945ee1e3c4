// The bonus-word index answers exactly as a scan that upper-cases every entry.

#include <gtest/gtest.h>

#include "data/ExtraWordIndex.h"
#include "platform/Text.h"

namespace lp {
namespace {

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
    const std::vector<std::string> words = {
        "cat",  "Cat",  "CAT",      "act", "a",    "ab",   "abc", "abd",       "zebra", "straße",
        "kedi", "ılık", "İstanbul", "ёж",  "Ёлка", "かな", "é",   "e\xCC\x81", "zz",    "zzz"};
    const std::vector<std::u16string> probes = {
        u"cat",      u"CAT",       u"cAt",     u"ca",
        u"cats",     u"",          u"a",       u"ABC",
        u"abe",      u"ZEBRA",     u"STRASSE", u"straße",
        u"KEDI",     u"KED\u0130", u"ILIK",    u"\u0131l\u0131k",
        u"istanbul", u"ISTANBUL",  u"ЁЖ",      u"ёлка",
        u"かな",     u"É",         u"E\u0301", u"zz",
        u"z",        u"zzzz",      u"\uFFFF"};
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
    EXPECT_EQ(index.Size(), 2u);
    EXPECT_TRUE(index.ContainsUpper(u"DOG"));
    EXPECT_FALSE(index.ContainsUpper(u"dog"));  // the caller upper-cases for ContainsUpper
    const ExtraWordIndex empty({}, "en");
    EXPECT_FALSE(empty.Contains(u""));
    EXPECT_FALSE(empty.Contains(u"A"));
}

}  // namespace
}  // namespace lp
