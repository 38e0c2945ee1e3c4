/*
 * Turns text with size and color tags into positioned runs in two stages. RichParser splits the
 * text into runs of one size and color; Layouter decodes these into characters, picks a face for
 * each, breaks them into lines and gives every run its x, width and baseline. LayoutText drives
 * both, then trims the line list and applies alignment, which needs the widest line and so has to
 * come last. Its working buffers are kept per thread and refilled, so counts rather than vector
 * sizes tell which elements belong to the current text.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace lp {

namespace {

// ---- Parsing ------------------------------------------------------------------------------

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test has to come first, because this form of std::equal reads as many characters
    // from b as a has. tolower is undefined for negative values, hence the casts for bytes above
    // 0x7F.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<float> ParseSize(std::string_view value) {
    value = StripQuotes(value);
    if (value.empty() || value.size() > 12) {
        return std::nullopt;
    }
    for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') {
            return std::nullopt;
        }
    }
    float size = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // Parsing must use up the whole value: 1.2.3 stops after 1.2 and is refused. The accepted
    // range is above 0 up to and including 1000.
    if (error != std::errc() || end != value.data() + value.size() || !(size > 0.0f) ||
        size > 1000.0f) {
        return std::nullopt;
    }
    return size;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<Color> ParseColor(std::string_view value) {
    value = StripQuotes(value);
    if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) {
        return std::nullopt;
    }
    uint32_t bytes[4] = {0, 0, 0, 255};
    // Each pass reads the two digits after i, skipping the '#': #FF8000 gives 255, 128 and 0 at i
    // = 0, 2 and 4 and keeps the preset alpha of 255, while the eight-digit form adds a fourth
    // pass for alpha.
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const int high = HexDigit(value[i + 1]);
        const int low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[i / 2] = static_cast<uint32_t>(high * 16 + low);
    }
    return Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
}

// Writes the runs at the front of `out`, reusing what is there (its texts' storage); answers
// how many it wrote (the elements after them are left as they were).
class RichParser {
public:
    RichParser(std::vector<RichRun>& out, std::string& pendingText, std::vector<float>& sizeStack,
               std::vector<Color>& colorStack)
        : runs(out), pending(pendingText), sizes(sizeStack), colors(colorStack) {
        pending.clear();
        sizes.clear();
        colors.clear();
    }

    size_t Parse(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // Searching for either bracket lets a tag work right after a stray '<': the stray
                // one meets another '<' before any '>' and is kept as text.
                const size_t close = text.find_first_of("<>", i + 1);
                if (close != std::string_view::npos && text[close] == '>' &&
                    ApplyTag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            pending.push_back(text[i]);
            ++i;
        }
        Flush();
        return count;
    }

private:
    // Returns false, with nothing changed, for a tag it can't use, and Parse then shows it as
    // written. An accepted tag calls Flush before it touches a stack, because the pending text
    // belongs to the style in force until now. Sizes and colors have separate stacks, so closing a
    // size leaves a color opened inside it on.
    bool ApplyTag(std::string_view tag) {
        if (EqualsIgnoreCase(tag, "/size")) {
            if (sizes.empty()) {
                return false;
            }
            Flush();
            sizes.pop_back();
            return true;
        }
        if (EqualsIgnoreCase(tag, "/color")) {
            if (colors.empty()) {
                return false;
            }
            Flush();
            colors.pop_back();
            return true;
        }
        const size_t equals = tag.find('=');
        if (equals == std::string_view::npos) {
            return false;
        }
        const std::string_view name = tag.substr(0, equals);
        const std::string_view value = tag.substr(equals + 1);
        if (EqualsIgnoreCase(name, "size")) {
            const auto size = ParseSize(value);
            if (!size) {
                return false;
            }
            Flush();
            sizes.push_back(*size);
            return true;
        }
        if (EqualsIgnoreCase(name, "color")) {
            const auto color = ParseColor(value);
            if (!color) {
                return false;
            }
            Flush();
            colors.push_back(*color);
            return true;
        }
        return false;
    }

    void Flush() {
        if (pending.empty()) {
            return;
        }
        std::optional<float> size;
        if (!sizes.empty()) {
            size = sizes.back();
        }
        std::optional<Color> color;
        if (!colors.empty()) {
            color = colors.back();
        }
        // A tag pair around nothing splits no run: the text after it joins the previous run.
        // Testing count rather than runs.size() keeps leftovers from an earlier text out of the
        // comparison.
        if (count > 0 && runs[count - 1].size == size && runs[count - 1].color == color) {
            runs[count - 1].text += pending;
            pending.clear();
            return;
        }
        RichRun& run = count < runs.size() ? runs[count] : runs.emplace_back();
        ++count;
        run.text.assign(pending);
        run.size = size;
        run.color = color;
        pending.clear();
    }

    std::vector<RichRun>& runs;
    size_t count = 0;
    std::string& pending;
    std::vector<float>& sizes;
    std::vector<Color>& colors;
};

// ---- Layout -------------------------------------------------------------------------------

// Decodes one UTF-8 character starting at i; a malformed byte counts as one character.
char32_t NextUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t c = lead;
    if (lead < 0x80) {
        ++i;
        return c;
    }
    // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so these
    // ranges leave them out, and they become U+FFFD just like stray continuation bytes.
    if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        extra = 1;
        c = lead & 0x1F;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        // On a missing or wrong continuation byte just the lead is consumed, so the next call
        // starts at the byte after it and a valid character behind a truncated one is not lost.
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // E3 81 82 builds up as 3, then 0xC1, then 0x3042.
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return c;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// CJK (and Latin) punctuation that must not start a line, and openers that must not end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view Set =
        U"、。，．・：；！？）」』】〕〉》ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.!?):;";
    return Set.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view Set = U"（「『【〔〈《(";
    return Set.find(c) != std::u32string_view::npos;
}

struct RunStyle {
    FontFace face;
    int size;
    Color color;
    TTF_Font* font;
    float ascent;
    float descent;
    float lineSkip;
};

struct Char {
    char32_t codePoint;
    int style;
    uint32_t offset;  // into the paragraph's bytes
    uint32_t length;
};

// What laying out a text needs besides its result, kept from one text to the next so that a
// label laid out every frame (the traced word) reuses it.
struct LayoutScratch {
    std::vector<RichRun> runs;  // the parsed runs at the front, spare ones after
    std::string pending;
    std::vector<float> sizes;
    std::vector<Color> colors;
    std::vector<RunStyle> styles;
    std::vector<Char> paragraph;
    std::string paragraphBytes;
};

LayoutScratch& Scratch() {
    thread_local LayoutScratch scratch;
    return scratch;
}

// Writes lines at the front of `outLines`, reusing their storage; LineCount() of them hold the
// text once it is finished.
class Layouter {
public:
    Layouter(const TextStyle& textStyle, std::vector<TextLine>& outLines, LayoutScratch& scratch)
        : style(textStyle),
          fonts(FontLibrary::Instance()),
          lines(outLines),
          styles(scratch.styles),
          paragraph(scratch.paragraph),
          paragraphBytes(scratch.paragraphBytes) {
        styles.clear();
        paragraph.clear();
        paragraphBytes.clear();
        baseFace =
            style.face != NoFontFace ? style.face : fonts.FaceFor(style.language, style.bold);
        fallbackFace = fonts.FallbackFor(baseFace);
        // Registers the base style even if no character uses it, because EmitLine takes the height
        // of an empty line from it.
        baseStyle = StyleIndex(baseFace, SizeOf(style.fontSize * style.sizeScale), style.color);
    }

    void Add(const RichRun& run) {
        const int size = SizeOf(run.size.value_or(style.fontSize) * style.sizeScale);
        const Color color = run.color.value_or(style.color);
        const std::string_view text = run.text;
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            const char32_t c = NextUtf8(text, i);
            if (c == '\n') {
                EndParagraph();
                continue;
            }
            // Dropping '\r' makes CRLF count as one line break.
            if (c == '\r') {
                continue;
            }
            FontFace face = baseFace;
            // The fallback is chosen only when it has a glyph the base face lacks. If neither has
            // it, the base face stays.
            if (fallbackFace != NoFontFace && !IsSpace(c) && !fonts.HasGlyph(baseFace, c) &&
                fonts.HasGlyph(fallbackFace, c)) {
                face = fallbackFace;
            }
            paragraph.push_back({c, StyleIndex(face, size, color),
                                 static_cast<uint32_t>(paragraphBytes.size()),
                                 static_cast<uint32_t>(i - start)});
            paragraphBytes.append(text.substr(start, i - start));
        }
    }

    // Closes the text: the last paragraph counts unless the text was empty.
    void Finish(bool anyText) {
        // Once a newline has closed a paragraph, an empty rest still counts: 'a' followed by a
        // newline gives two lines, the second one blank.
        if (anyText && (!paragraph.empty() || paragraphs > 0)) {
            EndParagraph();
        }
    }

    size_t LineCount() const { return lineCount; }

private:
    static int SizeOf(float canvasSize) {
        return std::clamp(static_cast<int>(std::lround(canvasSize)), 1, 1024);
    }

    int StyleIndex(FontFace face, int size, Color color) {
        // Equal face, size and color must give the same index, because MeasureRange and EmitLine
        // split runs where the index changes.
        for (size_t i = 0; i < styles.size(); ++i) {
            if (styles[i].face == face && styles[i].size == size && styles[i].color == color) {
                return static_cast<int>(i);
            }
        }
        RunStyle runStyle{face, size, color, fonts.Get(face, size), 0.0f, 0.0f, 0.0f};
        if (runStyle.font != nullptr) {
            runStyle.ascent = static_cast<float>(TTF_FontAscent(runStyle.font));
            // SDL_ttf reports descent as a negative number; it is negated so that ascent + descent
            // gives the full height.
            runStyle.descent = static_cast<float>(-TTF_FontDescent(runStyle.font));
            runStyle.lineSkip = static_cast<float>(TTF_FontLineSkip(runStyle.font));
        } else {
            // No font at all: keep plausible metrics so that layouts still have a size.
            runStyle.ascent = size * 0.8f;
            runStyle.descent = size * 0.2f;
            runStyle.lineSkip = static_cast<float>(size);
        }
        styles.push_back(runStyle);
        return static_cast<int>(styles.size() - 1);
    }

    float Measure(int styleIndex, std::string_view text) {
        const RunStyle& runStyle = styles[styleIndex];
        if (text.empty()) {
            return 0.0f;
        }
        const int width =
            runStyle.font != nullptr ? fonts.TextWidth(runStyle.face, runStyle.size, text) : -1;
        if (width < 0) {
            // Without a usable width each byte counts as half the font size: at size 20, three
            // ASCII letters give 30, and so does one three-byte kana.
            return 0.5f * runStyle.size * static_cast<float>(text.size());
        }
        return static_cast<float>(width);
    }

    // Width of chars [begin, end), measured run by run; trailing spaces dropped when asked.
    float MeasureRange(size_t begin, size_t end, bool dropTrailingSpaces) {
        if (dropTrailingSpaces) {
            while (end > begin && IsSpace(paragraph[end - 1].codePoint)) {
                --end;
            }
        }
        float width = 0.0f;
        size_t runStart = begin;
        for (size_t i = begin; i <= end; ++i) {
            // The test for end comes first since paragraph[end] may not exist. That extra pass
            // closes the last run, and an empty range falls through with width 0.
            if (i == end || paragraph[i].style != paragraph[runStart].style) {
                if (i > runStart) {
                    width += Measure(paragraph[runStart].style, Bytes(runStart, i));
                }
                runStart = i;
            }
        }
        return width;
    }

    // The bytes of chars [begin, end).
    std::string_view Bytes(size_t begin, size_t end) const {
        // Needs begin < end, as it reads paragraph[end - 1]. The characters' bytes lie one after
        // another in paragraphBytes, so one view covers them; it holds until that string changes.
        const size_t first = paragraph[begin].offset;
        const size_t last = paragraph[end - 1].offset + paragraph[end - 1].length;
        return std::string_view(paragraphBytes).substr(first, last - first);
    }

    // Whether a line may break between chars i - 1 and i.
    bool CanBreakBefore(size_t i) const {
        const char32_t before = paragraph[i - 1].codePoint;
        const char32_t after = paragraph[i].codePoint;
        // These prohibitions win over the permissions below. A space can't start a line, so a
        // group of spaces stays with the word before it and the break comes after the last one.
        if (IsSpace(after) || NoBreakBefore(after) || NoBreakAfter(before)) {
            return false;
        }
        return IsSpace(before) || IsCjkCodePoint(before) || IsCjkCodePoint(after);
    }

    // Fills lines greedily. A token is the shortest stretch that ends where a break is allowed. At
    // the top of each pass lineEnd equals tokenStart, so [lineStart, lineEnd) is what the line
    // holds and the token is the candidate to join it. A maxWidth of 0 or less turns wrapping off.
    void EndParagraph() {
        ++paragraphs;
        const bool wrap = style.maxWidth > 0.0f;
        if (!wrap || paragraph.empty()) {
            EmitLine(0, paragraph.size(), false);
        } else {
            size_t lineStart = 0;
            size_t lineEnd = 0;  // chars accepted into the current line
            size_t tokenStart = 0;
            while (tokenStart < paragraph.size()) {
                size_t tokenEnd = tokenStart + 1;
                while (tokenEnd < paragraph.size() && !CanBreakBefore(tokenEnd)) {
                    ++tokenEnd;
                }
                // Measures from the line's start, since a run's width is taken as a whole string
                // and not as a sum of tokens. Trailing spaces are left out, so a word that fits
                // isn't pushed down by the space after it.
                if (MeasureRange(lineStart, tokenEnd, true) <= style.maxWidth) {
                    lineEnd = tokenEnd;
                    tokenStart = tokenEnd;
                    continue;
                }
                if (lineEnd > lineStart) {
                    // The token goes to the next line.
                    EmitLine(lineStart, lineEnd, true);
                    // tokenStart stays put, so the next pass tries the same token against an empty
                    // line.
                    lineStart = lineEnd;
                    continue;
                }
                // A token wider than the whole line: cut it where it stops fitting (at least one
                // character per line).
                size_t cut = tokenStart + 1;
                // The line is empty here, so lineStart equals tokenStart. With characters 30 wide
                // and a maxWidth of 100, a word of seven is cut into 3, 3 and 1. Starting at one
                // character guarantees progress even if that one is too wide.
                while (cut < tokenEnd && MeasureRange(lineStart, cut + 1, true) <= style.maxWidth) {
                    ++cut;
                }
                EmitLine(lineStart, cut, true);
                lineStart = lineEnd = tokenStart = cut;
            }
            // After a cut that reached the paragraph's end, lineStart equals lineEnd and is above
            // 0, so no blank line follows it.
            if (lineEnd > lineStart || lineStart == 0) {
                EmitLine(lineStart, lineEnd, true);
            }
        }
        paragraph.clear();
        paragraphBytes.clear();
    }

    // Writes one line from chars [begin, end) and moves top down by its height. An empty range
    // still makes a line, which is how blank lines keep their place.
    void EmitLine(size_t begin, size_t end, bool dropTrailingSpaces) {
        if (dropTrailingSpaces) {
            while (end > begin && IsSpace(paragraph[end - 1].codePoint)) {
                --end;
            }
        }
        if (lineCount == lines.size()) {
            lines.emplace_back();
        }
        TextLine& line = lines[lineCount++];
        size_t runCount = 0;
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineSkip = 0.0f;
        float x = 0.0f;
        size_t runStart = begin;
        for (size_t i = begin; i <= end; ++i) {
            if (i == end || paragraph[i].style != paragraph[runStart].style) {
                if (i > runStart) {
                    const RunStyle& runStyle = styles[paragraph[runStart].style];
                    if (runCount == line.runs.size()) {
                        line.runs.emplace_back();
                    }
                    TextRun& run = line.runs[runCount++];
                    run.text.assign(Bytes(runStart, i));
                    run.face = runStyle.face;
                    run.fontSize = runStyle.size;
                    run.color = runStyle.color;
                    run.x = x;
                    run.width = Measure(paragraph[runStart].style, run.text);
                    run.ascent = runStyle.ascent;
                    run.descent = runStyle.descent;
                    x += run.width;
                    ascent = std::max(ascent, runStyle.ascent);
                    descent = std::max(descent, runStyle.descent);
                    lineSkip = std::max(lineSkip, runStyle.lineSkip);
                }
                runStart = i;
            }
        }
        line.runs.resize(runCount);
        if (line.runs.empty()) {
            const RunStyle& runStyle = styles[baseStyle];
            ascent = runStyle.ascent;
            descent = runStyle.descent;
            lineSkip = runStyle.lineSkip;
        }
        lineSkip = std::max(lineSkip, ascent + descent);
        line.width = x;
        line.top = top;
        line.baseline = top + ascent;
        // A line skip of 24 at spacing 1.5 gives 36; a negative spacing counts as 0, so top never
        // moves up. Extra spacing ends up below the text, as the baseline depends on ascent alone.
        line.height = lineSkip * std::max(style.lineSpacing, 0.0f);
        // The baseline is known only after every run has added to ascent, hence a second pass;
        // runs of different sizes then sit on one line.
        for (TextRun& run : line.runs) {
            run.baseline = line.baseline;
        }
        top += line.height;
    }

    const TextStyle& style;
    FontLibrary& fonts;
    std::vector<TextLine>& lines;
    FontFace baseFace = NoFontFace;
    FontFace fallbackFace = NoFontFace;
    int baseStyle = 0;
    std::vector<RunStyle>& styles;
    std::vector<Char>& paragraph;
    std::string& paragraphBytes;
    size_t lineCount = 0;
    int paragraphs = 0;
    float top = 0.0f;
};

}  // namespace

std::vector<RichRun> ParseRichText(std::string_view utf8) {
    std::vector<RichRun> runs;
    std::string pending;
    std::vector<float> sizes;
    std::vector<Color> colors;
    runs.resize(RichParser(runs, pending, sizes, colors).Parse(utf8));
    return runs;
}

// Changes colors in place, since color affects no widths or positions. It refuses, changing
// nothing, once a tag has set a color, because the runs don't record whether their color came from
// the style.
bool TextLayout::Recolour(Color color) {
    if (!styleColourOnly) {
        return false;
    }
    for (TextLine& line : lines) {
        for (TextRun& run : line.runs) {
            run.color = color;
        }
    }
    return true;
}

void LayoutText(TextLayout& layout, std::string_view text, const TextStyle& style) {
    LayoutScratch& scratch = Scratch();
    std::vector<RichRun>& runs = scratch.runs;
    size_t runCount = 0;
    if (style.richText) {
        runCount = RichParser(runs, scratch.pending, scratch.sizes, scratch.colors).Parse(text);
    } else if (!text.empty()) {
        if (runs.empty()) {
            runs.emplace_back();
        }
        // The slot may hold a run of an earlier rich text, so its size and color are reset to fall
        // back on the style's.
        runs[0].text.assign(text);
        runs[0].size = std::nullopt;
        runs[0].color = std::nullopt;
        runCount = 1;
    }
    layout.styleColourOnly = true;
    Layouter layouter(style, layout.lines, scratch);
    for (size_t i = 0; i < runCount; ++i) {
        layouter.Add(runs[i]);
        layout.styleColourOnly = layout.styleColourOnly && !runs[i].color;
    }
    layouter.Finish(runCount > 0);
    // Cuts off lines left from a longer text laid out here before.
    layout.lines.resize(layouter.LineCount());

    float width = 0.0f;
    float height = 0.0f;
    for (const TextLine& line : layout.lines) {
        width = std::max(width, line.width);
        height = line.top + line.height;
    }
    const float alignFactor = style.align == TextAlign::Left     ? 0.0f
                              : style.align == TextAlign::Center ? 0.5f
                                                                 : 1.0f;
    // Aligns within the widest line, not within maxWidth: if that is 200, a line of 120 moves by
    // 40 when centered and by 80 when right-aligned. EmitLine sets x afresh, so shifts don't add
    // up over repeated layouts.
    for (TextLine& line : layout.lines) {
        const float shift = (width - line.width) * alignFactor;
        for (TextRun& run : line.runs) {
            run.x += shift;
        }
    }
    layout.size = {width, height};
}

TextLayout LayoutText(std::string_view text, const TextStyle& style) {
    TextLayout layout;
    LayoutText(layout, text, style);
    return layout;
}

}  // namespace lp
