// Every character of every language's content (texts, bonus words, level source and built levels)
// must have a glyph in the face the game picks for that language, both as written and upper-cased
// the way the board shows letters.

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "content/ContentFiles.h"
#include "platform/Fonts.h"

namespace lp {
namespace {

using content::LanguageFolder;

// Where a character was first seen, for the failure message.
struct FirstUse {
    std::string file;
    std::string item;
};

class LanguageGlyphs {
public:
    explicit LanguageGlyphs(const LanguageFolder& language) : locale(language.tag) {}

    // Records the characters of one item (a text, a word, a line) and of its upper-case form.
    void Add(const std::string& file, const std::string& item) {
        std::u32string decoded;
        if (!content::DecodeUtf8(item, decoded)) {
            problems << file << ": \"" << item << "\" is not valid UTF-8\n";
            return;
        }
        for (char32_t c : decoded) {
            Record(c, file, item);
        }
        icu::UnicodeString upper = icu::UnicodeString::fromUTF8(item);
        upper.toUpper(locale);
        for (int32_t i = 0; i < upper.length();) {
            const UChar32 c = upper.char32At(i);
            Record(static_cast<char32_t>(c), file, item + " (upper case)");
            i += U16_LENGTH(c);
        }
    }

    void Check(FontFace face, const char* faceName) {
        FontLibrary& fonts = FontLibrary::Instance();
        for (const auto& [c, use] : uses) {
            if (c < 0x20 || fonts.HasGlyph(face, c)) {
                continue;
            }
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            std::string character;
            icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(character);
            problems << use.file << ": \"" << use.item << "\" has " << code << " '" << character
                     << "' with no glyph in the " << faceName << " face " << fonts.FaceFamily(face)
                     << " (" << fonts.FacePath(face) << ")\n";
        }
    }

    size_t CharacterCount() const { return uses.size(); }
    std::string Problems() const { return problems.str(); }

private:
    void Record(char32_t c, const std::string& file, const std::string& item) {
        uses.try_emplace(c, FirstUse{file, item});
    }

    icu::Locale locale;
    std::map<char32_t, FirstUse> uses;
    std::ostringstream problems;
};

class GlyphCoverage : public ::testing::TestWithParam<LanguageFolder> {};

TEST_P(GlyphCoverage, EveryCharacterOfTheLanguageHasAGlyph) {
    const LanguageFolder& language = GetParam();
    const auto dir = content::LanguagesDir() / language.folder;
    LanguageGlyphs glyphs(language);
    int filesRead = 0;

    const auto relative = [&](const char* name) {
        return std::string(language.folder) + "/" + name;
    };
    for (const char* name : {"texts.json", "levels.json"}) {
        const auto text = content::ReadFile(dir / name);
        if (!text) {
            continue;  // levels.json is built separately and may not exist yet
        }
        ++filesRead;
        const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << relative(name) << " is not valid JSON";
        content::ForEachString(json, "", [&](const std::string& path, const std::string& value) {
            glyphs.Add(relative(name) + " " + path, value);
        });
    }
    for (const char* name : {"bonus-words.txt", "levels.txt"}) {
        const auto text = content::ReadFile(dir / name);
        if (!text) {
            continue;
        }
        ++filesRead;
        for (const std::string& line : content::Lines(*text)) {
            if (!line.empty() && line[0] != '#') {
                glyphs.Add(relative(name), line);
            }
        }
    }
    ASSERT_GE(filesRead, 2) << "texts.json and bonus-words.txt are missing in " << dir;
    ASSERT_GT(glyphs.CharacterCount(), 0u);

    FontLibrary& fonts = FontLibrary::Instance();
    for (const bool bold : {false, true}) {
        const FontFace face = fonts.FaceFor(language.tag, bold);
        ASSERT_NE(face, NoFontFace) << "no font for language " << language.tag;
        glyphs.Check(face, bold ? "bold" : "regular");
    }
    const std::string problems = glyphs.Problems();
    EXPECT_TRUE(problems.empty()) << problems;
}

INSTANTIATE_TEST_SUITE_P(Languages, GlyphCoverage, ::testing::ValuesIn(content::Folders),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace lp
