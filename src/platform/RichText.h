#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Geometry.h"

namespace lp {

// One span of rich text with the tags in force over it.
struct RichRun {
    std::string text;            // UTF-8, tags removed, may contain '\n'
    std::optional<float> size;   // from <size=N>, in canvas units
    std::optional<Color> color;  // from <color=#RRGGBB> or <color=#RRGGBBAA>
    bool operator==(const RichRun&) const = default;
};

// Splits markup into runs. Tags: <size=N>...</size> and <color=#RRGGBB>...</color> (also
// #RRGGBBAA), nested in any way; a closing tag ends the innermost open tag of its kind, and tags
// left open run to the end. Anything else that looks like a tag (unknown names, bad values, a
// closing tag with nothing open, a '<' without '>') is kept as literal text. Never throws.
// Neighbouring runs with the same tags are merged.
std::vector<RichRun> ParseRichText(std::string_view utf8);

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string language;        // picks the face; "" = FontLibrary's current language
    FontFace face = NoFontFace;  // an explicit face wins over language
    float fontSize = 32.0f;      // canvas units
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAlign align = TextAlign::Left;
    float maxWidth = 0.0f;     // > 0: wrap on spaces (CJK anywhere) to stay within it
    float lineSpacing = 1.0f;  // multiplies each line's height
    float sizeScale = 1.0f;    // multiplies every font size, <size=N> tags included
    bool bold = false;
    bool richText = true;  // false: tags are shown as they are
};

// A piece of one line drawn with one font, size and colour.
struct TextRun {
    std::string text;  // UTF-8, no '\n'
    FontFace face = NoFontFace;
    int fontSize = 0;  // canvas units, as opened
    Color color;
    // Left edge and baseline, from the layout's top-left corner: x to the right, y downwards.
    float x = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
    float ascent = 0.0f;   // above the baseline
    float descent = 0.0f;  // below the baseline (positive)
};

struct TextLine {
    std::vector<TextRun> runs;
    float top = 0.0f;  // downwards from the layout's top
    float width = 0.0f;
    float height = 0.0f;
    float baseline = 0.0f;  // downwards from the layout's top
};

// Laid-out, measured text. All numbers are canvas units computed from the fonts at canvas size,
// so they are the same in every backend. Lines are aligned within Size().x, the widest line.
class TextLayout {
public:
    Vec2 Size() const { return size; }
    const std::vector<TextLine>& Lines() const { return lines; }
    // The first line's baseline, downwards from the top (0 when empty).
    float Baseline() const { return lines.empty() ? 0.0f : lines.front().baseline; }
    bool Empty() const { return lines.empty(); }
    // Gives every run the colour, as laying the text out again with that style colour would;
    // false (and nothing changed) when the text has colour tags of its own.
    bool Recolour(Color color);

private:
    friend void LayoutText(TextLayout& layout, std::string_view text, const TextStyle& style);
    Vec2 size;
    std::vector<TextLine> lines;
    bool styleColourOnly = true;  // no run took its colour from a tag
};

// Parses (unless style.richText is false) and lays out text. Characters the face lacks are
// drawn with the fallback face (see FontLibrary::FallbackFor). Lines break at '\n'.
TextLayout LayoutText(std::string_view text, const TextStyle& style);
// The same into a layout in hand, reusing its storage (a label laid out again every frame).
void LayoutText(TextLayout& layout, std::string_view text, const TextStyle& style);

}  // namespace lp
