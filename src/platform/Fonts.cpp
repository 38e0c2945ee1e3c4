/*
 * Finds font files through fontconfig, opens them with SDL_ttf and measures text with them. A
 * language tag is reduced to a CJK-or-not flag, which together with the weight selects a face
 * number; that number indexes both faces, the files found, and opened, the fonts made from them.
 * Searches and openings happen on first need, and their outcome, failure included, is kept for the
 * life of the library. Each face has a single TTF_Font whose size follows the latest request, so a
 * call to Get or TextWidth can change the size behind a pointer handed out earlier.
 */
#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "platform/Log.h"

namespace lp {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // non-ASCII bytes become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Prefix tests let region forms through, so "zh-Hant" and "KO-kr" both count. "chinese" needs a
// test of its own because it does not start with "zh".
bool IsCjkTag(std::string_view tag) {
    const std::string lower = Lower(tag);
    // "ja", "ja-JP", "japanese"; Chinese and Korean as well, should they ever be added.
    return lower.starts_with("ja") || lower.starts_with("zh") || lower.starts_with("ko") ||
           lower == "chinese" || lower == "korean";
}

// The answer of a search. The index picks one face out of a collection file, which can hold
// several under the same path.
struct MatchedFile {
    std::string path;
    int index = 0;
    std::string family;
};

// Asks fontconfig for a family; accepts only a match whose family is the one asked for (its
// best match otherwise is any font at all).
// Fontconfig's best match for a pattern, which it takes over; nullptr when there is none.
FcPattern* BestMatch(FcPattern* pattern) {
    // Both substitutions have to run before FcFontMatch: they apply the configured rules and fill
    // in the properties the pattern leaves open. The pattern is destroyed here, while the returned
    // match is the caller's to destroy.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// Writes out only on success, so after a miss the caller can pass the same object on to the next
// family.
bool MatchFamily(const char* family, bool bold, MatchedFile& out) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPattern* match = BestMatch(pattern);
    if (match == nullptr) {
        return false;
    }
    bool ok = false;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
        // A face may list several family names (e.g. "DejaVu Serif, DejaVu Serif Condensed").
        for (int i = 0; !ok; ++i) {
            FcChar8* name = nullptr;
            // Running past the last name ends the loop with ok still false. If "Noto Sans" is
            // asked for and fontconfig answers with "DejaVu Sans", no name compares equal and the
            // match is refused.
            if (FcPatternGetString(match, FC_FAMILY, i, &name) != FcResultMatch) {
                break;
            }
            ok = Lower(reinterpret_cast<const char*>(name)) == Lower(family);
        }
        if (ok) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The string belongs to match, so it must be copied before match is destroyed below.
            out.path = reinterpret_cast<const char*>(file);
            out.index = index;
            out.family = family;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// Any font fontconfig offers for a language, as the last resort.
bool MatchLanguage(const char* language, bool bold, MatchedFile& out) {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the set, so this one can go at once.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPattern* match = BestMatch(pattern);
    if (match == nullptr) {
        return false;
    }
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    // Unlike MatchFamily, this does not check what was matched: having a file is enough. A missing
    // family name only leaves the name blank.
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        out.family = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
                         ? reinterpret_cast<const char*>(family)
                         : "";
    }
    FcPatternDestroy(match);
    return ok;
}

// Decodes one UTF-16 character at i (a lone surrogate is returned as itself).
char32_t NextUtf16(std::u16string_view text, size_t& i) {
    // The caller must make sure that i is inside the text. It moves on by one unit, or by two for
    // a surrogate pair.
    const char32_t unit = text[i++];
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 &&
        text[i] <= 0xDFFF) {
        const char32_t low = text[i++];
        // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    return unit;
}

}  // namespace

// Range ends are inclusive. Hiragana U+3042 and the ideographic comma U+3001 both fall in the
// first range; U+00E9 falls in none.
bool IsCjkCodePoint(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // half- and full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    // Only a library that started SDL_ttf itself sets ttfStarted, so the destructor does not shut
    // down a TTF that was already running.
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            LogError(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
            return;
        }
        ttfStarted = true;
    }
    if (FcInit() == FcFalse) {
        LogError("fonts: fontconfig could not start");
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed before TTF_Quit, which tears down the FreeType library they depend
    // on.
    for (OpenedFace& face : opened) {
        if (face.font != nullptr) {
            TTF_CloseFont(face.font);
        }
    }
    if (ttfStarted) {
        TTF_Quit();
    }
    // Frees fontconfig's configuration (nothing else in the program uses fontconfig).
    FcFini();
}

// Nothing cached has to be dropped on a change: resolved is keyed by script and weight, not by
// language.
void FontLibrary::SetLanguage(std::string languageTag) {
    language = std::move(languageTag);
}

FontFace FontLibrary::FaceFor(std::string_view languageTag, bool bold) {
    const std::string_view tag = languageTag.empty() ? std::string_view(language) : languageTag;
    return Resolve(IsCjkTag(tag), bold);
}

FontFace FontLibrary::FallbackFor(FontFace face) {
    if (face < 0 || face >= static_cast<int>(faces.size())) {
        return NoFontFace;
    }
    // Asks for the opposite script at the same weight. When both scripts resolve to the same file,
    // AddFace gives them one number, and a face cannot stand in for itself.
    const FontFace other = Resolve(!faces[face].cjk, faces[face].bold);
    return other == face ? NoFontFace : other;
}

FontFace FontLibrary::Resolve(bool cjk, bool bold) {
    const auto key = std::make_pair(cjk, bold);
    if (auto found = resolved.find(key); found != resolved.end()) {
        return found->second;
    }
    // Listed in order of preference: the first family that is installed wins, and only when none
    // is does the search by language run.
    static const char* const CjkFamilies[] = {"Noto Sans CJK JP", "Noto Sans JP",
                                              "Noto Sans CJK SC", "Noto Serif CJK JP"};
    static const char* const LatinFamilies[] = {"Noto Sans", "DejaVu Sans"};
    MatchedFile match;
    bool found = false;
    if (cjk) {
        for (const char* family : CjkFamilies) {
            if ((found = MatchFamily(family, bold, match))) {
                break;
            }
        }
        if (!found) {
            found = MatchLanguage("ja", bold, match);
        }
    } else {
        for (const char* family : LatinFamilies) {
            if ((found = MatchFamily(family, bold, match))) {
                break;
            }
        }
        if (!found) {
            found = MatchLanguage("en", bold, match);
        }
    }
    FontFace face = NoFontFace;
    if (found) {
        face = AddFace({match.path, match.index, match.family, cjk, bold});
        LogDebug("fonts: " + std::string(cjk ? "CJK" : "Latin") + (bold ? " bold" : "") +
                 " face is " + match.family + " (" + match.path + ")");
    } else {
        LogError(std::string("fonts: fontconfig found no ") + (cjk ? "CJK" : "Latin") +
                 " font; install fonts-noto-core, fonts-noto-cjk or fonts-dejavu-core");
    }
    // A failed search is stored as NoFontFace too, so fontconfig is not asked again and the error
    // is logged once for each script and weight.
    resolved[key] = face;
    return face;
}

// One file and index get one number, however many searches lead there, so the font is opened once.
// Entries are only appended, which keeps the numbers already handed out valid.
FontFace FontLibrary::AddFace(FaceFile file) {
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].path == file.path && faces[i].index == file.index) {
            return static_cast<FontFace>(i);
        }
    }
    faces.push_back(std::move(file));
    return static_cast<FontFace>(faces.size() - 1);
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    if (face < 0 || face >= static_cast<int>(faces.size())) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 1, 1024);
    // Resolve adds to faces without touching opened, so the fonts' list catches up here. This must
    // come before the reference below is taken, as resizing would leave it dangling.
    if (opened.size() < faces.size()) {
        opened.resize(faces.size());
    }
    OpenedFace& open = opened[static_cast<size_t>(face)];
    if (open.failed) {
        return nullptr;
    }
    if (open.font == nullptr) {
        const FaceFile& file = faces[face];
        open.font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (open.font == nullptr) {
            LogError("fonts: cannot open " + file.path + ": " + TTF_GetError());
            open.failed = true;  // reported once
            return nullptr;
        }
        open.pixelSize = pixelSize;
    } else if (open.pixelSize != pixelSize) {
        // The same steps as opening at that size; the glyphs cached at the old size go.
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            LogError("fonts: cannot size " + faces[face].path + " to " + std::to_string(pixelSize) +
                     ": " + TTF_GetError());
            // The font stays open at its former size and pixelSize is unchanged, so a later call
            // tries again. A failed opening, in contrast, is final.
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    return open.font;
}

// Both key types hash through the view, as a lookup by view must land in the same bucket as the
// stored key. Face and size are mixed in so that one text at several sizes gets different hashes.
size_t FontTextHash::operator()(const FontTextView& key) const {
    const size_t text = std::hash<std::string_view>()(key.text);
    return text ^ (static_cast<size_t>(key.face) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<size_t>(key.pixelSize) << 20);
}

int FontLibrary::TextWidth(FontFace face, int pixelSize, std::string_view utf8) {
    // The same clamp as in Get, so that sizes 0 and 1, which measure alike, share one entry.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    const FontTextView key{face, pixelSize, utf8};
    if (const auto found = widths.find(key); found != widths.end()) {
        return found->second;
    }
    // Only a miss gets here and may resize the face's shared font; a remembered width leaves it
    // alone. An unavailable face returns -1 without storing anything.
    TTF_Font* font = Get(face, pixelSize);
    if (font == nullptr) {
        return -1;
    }
    // A view need not end in a terminator, which the C call requires. Reusing the member saves an
    // allocation for each measurement.
    measured.assign(utf8);
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, measured.c_str(), &w, &h);
    if (widths.size() >= MaxWidths) {
        widths.clear();
    }
    widths.emplace(FontTextKey{face, pixelSize, std::string(utf8)}, w);
    return w;
}

TTF_Font* FontLibrary::AnySize(FontFace face) {
    // Takes an open font as it is, because going through Get could resize it and lose its cached
    // glyphs.
    if (face >= 0 && static_cast<size_t>(face) < opened.size() &&
        opened[static_cast<size_t>(face)].font != nullptr) {
        return opened[static_cast<size_t>(face)].font;
    }
    return Get(face, 16);
}

bool FontLibrary::HasGlyph(FontFace face, char32_t codePoint) {
    TTF_Font* probe = AnySize(face);
    if (probe == nullptr) {
        return false;
    }
    return TTF_GlyphIsProvided32(probe, static_cast<Uint32>(codePoint)) != 0;
}

bool FontLibrary::HasGlyphs(FontFace face, std::u16string_view text) {
    // Empty text counts as covered. Codes below 0x20 and 0x7F are skipped, so a line break does
    // not make a face look incomplete.
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf16(text, i);
        if (c < 0x20 || c == 0x7F) {
            continue;
        }
        if (!HasGlyph(face, c)) {
            return false;
        }
    }
    return true;
}

std::string FontLibrary::FacePath(FontFace face) const {
    return face >= 0 && face < static_cast<int>(faces.size()) ? faces[face].path : "";
}

std::string FontLibrary::FaceFamily(FontFace face) const {
    return face >= 0 && face < static_cast<int>(faces.size()) ? faces[face].family : "";
}

}  // namespace lp
