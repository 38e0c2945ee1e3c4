#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lp {

// A font file (and face index inside it) found through fontconfig.
using FontFace = int;
inline constexpr FontFace NoFontFace = -1;

// A text at one face and pixel size, as a key of caches found by a view of the text (no string
// made to look one up).
struct FontTextView {
    FontFace face = NoFontFace;
    int pixelSize = 0;
    std::string_view text;
    bool operator==(const FontTextView&) const = default;
};
struct FontTextKey {
    FontFace face = NoFontFace;
    int pixelSize = 0;
    std::string text;
    FontTextView View() const { return {face, pixelSize, text}; }
};
struct FontTextHash {
    using is_transparent = void;
    size_t operator()(const FontTextView& key) const;
    size_t operator()(const FontTextKey& key) const { return (*this)(key.View()); }
};
struct FontTextEqual {
    using is_transparent = void;
    static FontTextView View(const FontTextKey& key) { return key.View(); }
    static FontTextView View(const FontTextView& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return View(a) == View(b);
    }
};

// Process-wide font files and opened fonts. Needs only the TTF library, no video.
//
// Faces are chosen by language tag: "ja" (or "ja-JP", "Japanese") gets a CJK face such as
// Noto Sans CJK JP; every other language gets Noto Sans, else DejaVu Sans. Each has a bold twin.
class FontLibrary {
public:
    static FontLibrary& Instance();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // The language whose faces labels use when their style names none.
    void SetLanguage(std::string language);
    const std::string& Language() const { return language; }

    // The face for a language tag ("" = the current language). NoFontFace when fontconfig
    // finds no usable file at all.
    FontFace FaceFor(std::string_view languageTag, bool bold = false);
    // The face that draws characters the given face lacks: the CJK face for Latin faces and the
    // Latin face for CJK faces (same weight). May be NoFontFace.
    FontFace FallbackFor(FontFace face);

    // The face at a pixel size (clamped to 1..1024). Each face is opened once and resized to the
    // size asked for, so the pointer is the same for every size and holds the size of the last
    // call: use it before asking for another size of the same face. Null when unavailable.
    TTF_Font* Get(FontFace face, int pixelSize);

    // The width in pixels of one line of UTF-8 text at a pixel size, as TTF_SizeUTF8 measures
    // it; remembered by face, size and text, so a label laid out again for a text it showed
    // before (a trace going back and forth) shapes nothing. -1 when the face is unavailable.
    int TextWidth(FontFace face, int pixelSize, std::string_view utf8);

    // True when the face has a glyph for every character of the text (UTF-16; control
    // characters are not checked).
    bool HasGlyphs(FontFace face, std::u16string_view text);
    bool HasGlyph(FontFace face, char32_t codePoint);

    // The font file and its family name, for logs and docs ("" for an unknown face).
    std::string FacePath(FontFace face) const;
    std::string FaceFamily(FontFace face) const;

private:
    FontLibrary();

    struct FaceFile {
        std::string path;
        int index = 0;
        std::string family;
        bool cjk = false;
        bool bold = false;
    };

    FontFace Resolve(bool cjk, bool bold);
    FontFace AddFace(FaceFile file);

    std::string language = "en";
    std::vector<FaceFile> faces;
    // (cjk, bold) -> face, resolved once.
    std::map<std::pair<bool, bool>, FontFace> resolved;
    // Per face: the one font opened from its file and the pixel size it is set to now.
    struct OpenedFace {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        bool failed = false;  // reported once
    };
    // The face's font at whatever size it has (opened at 16 the first time); for questions that
    // do not depend on the size.
    TTF_Font* AnySize(FontFace face);
    std::vector<OpenedFace> opened;
    // TextWidth's answers; dropped whole when full (texts come and go with the screens).
    static constexpr size_t MaxWidths = 4096;
    std::unordered_map<FontTextKey, int, FontTextHash, FontTextEqual> widths;
    std::string measured;  // the text with its terminator, for the TTF call
    bool ttfStarted = false;
};

// True for characters of the CJK scripts (kana, ideographs, CJK punctuation, full-width forms):
// text may break between any two of them.
bool IsCjkCodePoint(char32_t codePoint);

}  // namespace lp
