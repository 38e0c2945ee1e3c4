#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>

#include "platform/Fonts.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/RichText.h"

namespace lp {
namespace {

TextStyle Style(float size = 40.0f, float maxWidth = 0.0f, std::string language = "en") {
    TextStyle style;
    style.language = std::move(language);
    style.fontSize = size;
    style.maxWidth = maxWidth;
    return style;
}

// What a label draws: every run's text, size, colour and place.
std::string Runs(const TextLayout& layout) {
    std::string out;
    for (const TextLine& line : layout.Lines()) {
        for (const TextRun& run : line.runs) {
            out += run.text + "@" + std::to_string(run.fontSize) + " " +
                   std::to_string(run.color.r) + "," + std::to_string(run.color.a) + " x" +
                   std::to_string(run.x) + " w" + std::to_string(run.width) + ";";
        }
    }
    return out;
}

TEST(TextLayout, FontsAreFound) {
    FontLibrary& fonts = FontLibrary::Instance();
    const FontFace latin = fonts.FaceFor("en");
    const FontFace japanese = fonts.FaceFor("ja");
    ASSERT_NE(latin, NoFontFace);
    ASSERT_NE(japanese, NoFontFace);
    EXPECT_NE(latin, japanese);
    EXPECT_NE(fonts.FaceFor("en", true), latin);
    EXPECT_EQ(fonts.FaceFor("Japanese"), japanese);
    EXPECT_TRUE(fonts.HasGlyphs(japanese, u"ことば漢字ABC"));
    EXPECT_TRUE(fonts.HasGlyphs(latin, u"ÇŞĞİıÅÄÖŁŹĄĘÑÃÕßПривет"));
    EXPECT_FALSE(fonts.HasGlyphs(latin, u"ことば"));
    EXPECT_EQ(fonts.FallbackFor(latin), japanese);
}

// One font per face, resized for each size: back at a size, it measures and lays out as the
// first time, however the sizes were interleaved.
TEST(TextLayout, OneFontPerFaceResizedPerSize) {
    FontLibrary& fonts = FontLibrary::Instance();
    const FontFace face = fonts.FaceFor("ja", true);
    ASSERT_NE(face, NoFontFace);
    const auto measure = [&](int size) {
        TTF_Font* font = fonts.Get(face, size);
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, "ことば Word", &w, &h);
        return std::to_string(w) + "x" + std::to_string(h) + " asc" +
               std::to_string(TTF_FontAscent(font)) + " skip" +
               std::to_string(TTF_FontLineSkip(font));
    };
    const std::string at20 = measure(20);
    const std::string at57 = measure(57);
    EXPECT_EQ(fonts.Get(face, 20), fonts.Get(face, 57));
    EXPECT_NE(at20, at57);
    EXPECT_EQ(measure(20), at20);
    EXPECT_EQ(measure(57), at57);

    TextStyle style;
    style.language = "ja";
    style.bold = true;
    const std::string text = "<size=20>小さい</size>大きい<size=57>字</size>";
    const std::string first = Runs(LayoutText(text, style));
    fonts.Get(face, 90);
    EXPECT_EQ(Runs(LayoutText(text, style)), first);
}

TEST(TextLayout, SizeTagMakesTextTaller) {
    const Vec2 plain = LayoutText("999", Style()).Size();
    const Vec2 big = LayoutText("<size=80>999</size>", Style()).Size();
    EXPECT_GT(plain.y, 0.0f);
    EXPECT_GT(big.y, plain.y * 1.5f);
    EXPECT_GT(big.x, plain.x * 1.5f);
    // A size tag on part of the line raises the whole line.
    const TextLayout mixed = LayoutText("a<size=80>b</size>c", Style());
    ASSERT_EQ(mixed.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(mixed.Size().y, big.y);
    const auto& runs = mixed.Lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].fontSize, 80);
    for (const TextRun& run : runs) {
        EXPECT_FLOAT_EQ(run.baseline, mixed.Baseline());  // one shared baseline
    }
    EXPECT_LT(runs[0].x, runs[1].x);
    EXPECT_LT(runs[1].x, runs[2].x);
}

TEST(TextLayout, WidthGrowsWithTextAndIsRepeatable) {
    float last = 0.0f;
    for (const char* text : {"W", "WO", "WOR", "WORD", "WORDS"}) {
        const Vec2 size = LayoutText(text, Style()).Size();
        EXPECT_GT(size.x, last) << text;
        last = size.x;
    }
    const TextLayout a = LayoutText("<color=#112233>Same</color> text", Style());
    const TextLayout b = LayoutText("<color=#112233>Same</color> text", Style());
    EXPECT_EQ(a.Size(), b.Size());
    // Tags take no room.
    EXPECT_FLOAT_EQ(a.Size().x, LayoutText("Same text", Style()).Size().x);
}

TEST(TextLayout, LinesBreakAtNewlinesAndStack) {
    const TextLayout one = LayoutText("A", Style());
    const TextLayout three = LayoutText("A\n\nA", Style());
    ASSERT_EQ(three.Lines().size(), 3u);
    EXPECT_FLOAT_EQ(three.Size().y, one.Size().y * 3.0f);
    EXPECT_FLOAT_EQ(three.Lines()[2].top, one.Size().y * 2.0f);
    EXPECT_TRUE(LayoutText("", Style()).Empty());
    EXPECT_EQ(LayoutText("", Style()).Size(), (Vec2{0, 0}));
    // The brilliance counter's form: a big number over a caption.
    const TextLayout counter = LayoutText("<size=60>1234</size>\nBRILLIANCE", Style(30));
    ASSERT_EQ(counter.Lines().size(), 2u);
    EXPECT_GT(counter.Lines()[0].height, counter.Lines()[1].height);
}

TEST(TextLayout, WrapsOnSpacesWithinMaxWidth) {
    const float wordWidth = LayoutText("alpha", Style()).Size().x;
    const TextLayout wrapped = LayoutText("alpha beta gamma delta", Style(40, wordWidth * 2.2f));
    ASSERT_GE(wrapped.Lines().size(), 2u);
    for (const TextLine& line : wrapped.Lines()) {
        EXPECT_LE(line.width, wordWidth * 2.2f);
        EXPECT_NE(line.runs.back().text.back(), ' ');  // no trailing space is measured
    }
    EXPECT_EQ(wrapped.Lines()[0].runs[0].text, "alpha beta");
    // A word longer than the whole width is cut rather than overflowing.
    const TextLayout cut = LayoutText("abcdefghijklmnop", Style(40, wordWidth));
    EXPECT_GT(cut.Lines().size(), 1u);
    EXPECT_LE(cut.Size().x, wordWidth);
    // Without a width nothing wraps.
    EXPECT_EQ(LayoutText("alpha beta gamma delta", Style()).Lines().size(), 1u);
}

TEST(TextLayout, JapaneseBreaksAnywhereButNotBeforePunctuation) {
    const std::string text = "日本語の文章はどこでも改行できます。";
    const float full = LayoutText(text, Style(40, 0, "ja")).Size().x;
    const TextLayout wrapped = LayoutText(text, Style(40, full * 0.4f, "ja"));
    ASSERT_GE(wrapped.Lines().size(), 3u);
    for (const TextLine& line : wrapped.Lines()) {
        EXPECT_LE(line.width, full * 0.4f);
        EXPECT_FALSE(line.runs.front().text.starts_with("。"));
    }
}

TEST(TextLayout, AlignsLinesWithinTheWidestLine) {
    for (const auto& [align, factor] :
         {std::pair{TextAlign::Left, 0.0f}, std::pair{TextAlign::Center, 0.5f},
          std::pair{TextAlign::Right, 1.0f}}) {
        TextStyle style = Style();
        style.align = align;
        const TextLayout layout = LayoutText("wide line\nab", style);
        const TextLine& shortLine = layout.Lines()[1];
        EXPECT_FLOAT_EQ(shortLine.runs[0].x, (layout.Size().x - shortLine.width) * factor);
    }
}

TEST(TextLayout, MissingGlyphsFallBackToTheOtherFace) {
    FontLibrary& fonts = FontLibrary::Instance();
    const TextLayout layout = LayoutText("Язык: 日本語", Style(40, 0, "ru"));
    const auto& runs = layout.Lines().at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].face, fonts.FaceFor("ru"));
    EXPECT_EQ(runs[1].face, fonts.FaceFor("ja"));
    EXPECT_EQ(runs[1].text, "日本語");
}

TEST(TextLayout, RichTextOffShowsTags) {
    TextStyle style = Style();
    style.richText = false;
    const TextLayout layout = LayoutText("<size=80>x</size>", style);
    EXPECT_EQ(layout.Lines().at(0).runs.at(0).text, "<size=80>x</size>");
}

// A label keeps its text in its box: a long text shrinks (tags with it), a short one comes back
// to the layout's size, a text too long for half the size is left at half and reported, and a
// label with fitting off or without a box keeps its size.
TEST(LabelFit, ShrinksIntoItsBoxGrowsBackAndStopsAtHalf) {
    Node node("Label");
    node.size = {300.0f, 0.0f};
    Label& label = node.AddComponent<Label>();
    label.MutableStyle().fontSize = 40.0f;
    label.SetText("OK");
    EXPECT_FLOAT_EQ(label.FitScale(), 1.0f);
    const Vec2 full = label.PreferredSize();

    label.SetText("A RATHER LONG BUTTON TEXT");
    EXPECT_LT(label.FitScale(), 1.0f);
    EXPECT_GE(label.FitScale(), Label::MinFitScale);
    EXPECT_LE(label.PreferredSize().x, 300.5f);
    EXPECT_TRUE(label.Fits());
    EXPECT_FLOAT_EQ(label.Style().fontSize, 40.0f);  // the layout's size is kept

    label.SetText("<size=80>12</size> A RATHER LONG TEXT");  // tags shrink with the text
    EXPECT_LE(label.PreferredSize().x, 300.5f);

    label.SetText("OK");
    EXPECT_FLOAT_EQ(label.FitScale(), 1.0f);
    EXPECT_EQ(label.PreferredSize(), full);

    label.SetText("FAR TOO LONG A TEXT FOR HALF THE SIZE OF THIS BOX EVEN");
    EXPECT_NEAR(label.FitScale(), Label::MinFitScale, 0.03f);
    EXPECT_FALSE(label.Fits());

    // A box of its own (fitBox) wins over the node's size; a height limits too.
    label.SetText("TWO\nLINES");
    label.fitBox = {0.0f, full.y * 1.2f};
    EXPECT_LE(label.PreferredSize().y, full.y * 1.2f + 0.5f);
    label.fit = false;
    EXPECT_FLOAT_EQ(label.FitScale(), 1.0f);
    EXPECT_GT(label.PreferredSize().y, full.y * 1.5f);
}

// A label keeps its layouts through colour changes and font sizes it had before; what it shows
// is always what laying its text out afresh with its style gives.
TEST(LabelLayouts, ColourAndSizeChangesShowAFreshLayout) {
    for (const char* text : {"PNTD", "ab<color=#FF0000>cd</color>", "<size=20>x</size>yz"}) {
        SCOPED_TRACE(text);
        Node node("Label");
        Label& label = node.AddComponent<Label>();
        label.SetText(text);
        const auto fresh = [&] { return Runs(LayoutText(text, label.Style())); };
        for (const float size : {48.0f, 48.3f, 51.6f, 54.0f, 51.4f, 48.0f, 60.0f, 48.2f}) {
            label.SetFontSize(size);
            EXPECT_EQ(Runs(label.GetLayout()), fresh()) << size;
            for (const Color colour : {Color{1, 0, 0, 1}, Color{0.2f, 0.4f, 0.6f, 0.5f}}) {
                label.SetColor(colour);
                EXPECT_EQ(Runs(label.GetLayout()), fresh()) << size;
            }
        }
        label.SetText("NEW");
        EXPECT_EQ(Runs(label.GetLayout()), Runs(LayoutText("NEW", label.Style())));
    }
    TextLayout tagged = LayoutText("<color=#00FF00>G</color>", TextStyle{});
    EXPECT_FALSE(tagged.Recolour(Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(tagged.Lines().front().runs.front().color.g, 1.0f);
}

// A layout laid out again in place (a word bar every frame) keeps nothing of its last text:
// lines, runs and sizes are what a fresh layout gives, also after a longer, wrapped,
// tagged text.
TEST(TextLayout, LaidOutAgainInPlaceMatchesAFreshLayout) {
    const auto shape = [](const TextLayout& layout) {
        std::string out = Runs(layout) + " size " + std::to_string(layout.Size().x) + "x" +
                          std::to_string(layout.Size().y);
        for (const TextLine& line : layout.Lines()) {
            out += " | line " + std::to_string(line.top) + " " + std::to_string(line.baseline) +
                   " " + std::to_string(line.height) + " " + std::to_string(line.runs.size());
        }
        return out;
    };
    struct Case {
        const char* text;
        TextStyle style;
    };
    TextStyle plain = Style();
    plain.richText = false;
    TextStyle centred = Style(40.0f, 300.0f);
    centred.align = TextAlign::Center;
    const Case cases[] = {
        {"a long line that wraps <color=#FF0000>over</color> <size=20>three</size> lines", centred},
        {"PNT", Style()},
        {"", Style()},
        {"two\nlines <color=#00FF00>G</color>", Style()},
        {"<color=#00FF00>G</color>", plain},
        {"ÄÖÜ 日本", Style()},
        {"PNTD", Style(56.0f)},
    };
    TextLayout reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LayoutText(reused, c.text, c.style);
        EXPECT_EQ(shape(reused), shape(LayoutText(c.text, c.style)));
        TextLayout recoloured = LayoutText(c.text, c.style);
        EXPECT_EQ(reused.Recolour(Color{0, 0, 1, 1}), recoloured.Recolour(Color{0, 0, 1, 1}));
    }
}

// Widths are remembered by face, size and text: each is what the font measures at that size.
TEST(TextLayout, RememberedWidthsAreTheFontsAtEachSize) {
    FontLibrary& fonts = FontLibrary::Instance();
    const FontFace face = fonts.FaceFor("en");
    if (face == NoFontFace) {
        GTEST_SKIP() << "no font";
    }
    for (const int size : {40, 20, 40, 73, 20}) {
        for (const char* text : {"Same text", "WORD", "Same text and more"}) {
            const int remembered = fonts.TextWidth(face, size, text);
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(fonts.Get(face, size), text, &w, &h);
            EXPECT_EQ(remembered, w) << text << " at " << size;
        }
    }
}

}  // namespace
}  // namespace lp
