/*
 * Checks conversion between UTF-8 and UTF-16, upper-casing that depends on a locale, and the
 * mapping from language names to locale codes. The case locale is shared state: ToUpper without a
 * locale, ToUpperUtf8 and UpperCaser all follow it. Tests that change it therefore save the old
 * value first and put it back at the end, so that later tests see the locale they expect.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace lp {
namespace {

TEST(Text, UpperCasingFollowsTheLocale) {
    struct Case {
        const char* locale;
        std::u16string text;
        std::u16string upper;
    };
    // Both tr_TR and tr-TR must count as Turkish, so the separator before the region does not
    // matter. An empty locale gives plain casing.
    const Case cases[] = {
        {"en", u"kitap", u"KITAP"},
        {"tr", u"kitap", u"K\u0130TAP"},  // dotted capital I
        {"tr_TR", u"istanbul", u"\u0130STANBUL"},
        {"tr", u"\u0131s\u0131k", u"ISIK"},  // dotless ı upper-cases to I everywhere
        {"en", u"\u0131", u"I"},
        {"tr-TR", u"i", u"\u0130"},
        {"az", u"i", u"\u0130"},
        {"en", u"stra\u00dfe", u"STRASSE"},  // one letter becomes two
        {"de", u"\u00df", u"SS"},
        {"ru", u"\u0451\u043b\u043a\u0430", u"\u0401\u041b\u041a\u0410"},
        {"fr", u"\u00e9t\u00e9", u"\u00c9T\u00c9"},
        {"ja", u"\u65e5\u672c\u8a9e", u"\u65e5\u672c\u8a9e"},  // no case: unchanged
        {"", u"abc", u"ABC"},
        {"en", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUpper(c.text, c.locale), c.upper)
            << "locale '" << c.locale << "', " << ToUtf8(c.text);
    }
}

TEST(Text, CaseLocaleDrivesDefaultUpperCasing) {
    // A copy, so the SetCaseLocale calls below cannot alter what is restored.
    const std::string saved = CaseLocale();
    SetCaseLocale("tr");
    EXPECT_EQ(CaseLocale(), "tr");
    EXPECT_EQ(ToUpper(u"i"), u"\u0130");
    // Each U+0130 takes two bytes in UTF-8, so three bytes grow to five.
    EXPECT_EQ(ToUpperUtf8("iyi"), "\xC4\xB0Y\xC4\xB0");
    SetCaseLocale("en");
    EXPECT_EQ(ToUpper(u"i"), u"I");
    SetCaseLocale(saved);
}

// The kept buffers of an upper-caser give what ToUpperUtf8 gives, text after text: a longer
// one (ß -> SS grows it), a shorter one, invalid input and nothing.
TEST(Text, AnUpperCaserGivesWhatToUpperUtf8Gives) {
    const std::string saved = CaseLocale();
    // One caser serves both locales, so it has to notice the change between them.
    UpperCaser caser;
    for (const char* locale : {"en", "tr"}) {
        SetCaseLocale(locale);
        // The literals are split after an escape because a following e or b would be read as
        // another hex digit.
        for (const std::string text : {"stra\xC3\x9F"
                                       "e stra\xC3\x9F"
                                       "e",
                                       "iyi",
                                       "a\xFF"
                                       "b",
                                       "", "\xD1\x91\xD0\xBB", "kitap"}) {
            EXPECT_EQ(caser.Upper(text), ToUpperUtf8(text)) << locale << " " << text;
        }
    }
    SetCaseLocale(saved);
}

TEST(Text, Utf8RoundTripCountsSixteenBitUnitsAndReplacesInvalidInput) {
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    EXPECT_EQ(ToUtf16(japanese), u"\u65e5\u672c");
    EXPECT_EQ(ToUtf16(japanese).size(), 2u);
    EXPECT_EQ(ToUtf8(ToUtf16(japanese)), japanese);

    const std::string turkish = "\xC4\xB0stanbul \xC4\xB1";
    EXPECT_EQ(ToUtf8(ToUtf16(turkish)), turkish);

    const std::string emoji = "\xF0\x9F\x98\x80";  // outside the BMP: a surrogate pair
    EXPECT_EQ(ToUtf16(emoji).size(), 2u);
    EXPECT_EQ(ToUtf8(ToUtf16(emoji)), emoji);

    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(ToUtf16("a\xFF"
                      "b"),
              u"a\ufffdb");
    // Two bytes of a three-byte sequence give one replacement character, not one per byte.
    EXPECT_EQ(ToUtf16("\xE6\x97"), u"\ufffd");                // cut-off sequence
    EXPECT_EQ(ToUtf8(u"x\xD800y"), "x" + replacement + "y");  // unpaired surrogate
    // The explicit length keeps the zero in the middle, where a bare literal would end.
    EXPECT_EQ(ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(ToUtf16(""), u"");
}

TEST(Text, LanguageNamesMapToLocales) {
    const std::pair<const char*, const char*> cases[] = {
        {"French", "fr"},     {"German", "de"},  {"Japanese", "ja"},
        {"Indonesian", "id"}, {"English", "en"}, {"Spanish", "es"},
        {"Portuguese", "pt"}, {"Dutch", "nl"},   {"Polish", "pl"},
        {"Swedish", "sv"},    {"Russian", "ru"}, {"Turkish", "tr"},
        {"turkish", "tr"},    {"Klingon", ""},   {"", ""},
    };
    for (const auto& [name, locale] : cases) {
        // Letter case is ignored, and an unknown or empty name gives an empty locale.
        EXPECT_EQ(LocaleForLanguageName(name), locale) << name;
    }
}

}  // namespace
}  // namespace lp
