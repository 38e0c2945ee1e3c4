/*
 * Feeds marked-up strings to ParseRichText and compares the resulting list of styled runs with the
 * expected one. A table of named cases drives a single parameterized test, so a new rule needs
 * only a new row. The rows cover nesting, malformed tags that stay as plain text, and the joining
 * of neighbours with equal style.
 */
#include <gtest/gtest.h>

#include "platform/RichText.h"

namespace lp {
namespace {

constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color Orange = Color::FromRgb(0xE46E2E);

struct ParseCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* markup;
    // Each run lists text, size and colour; an empty brace pair means that no open tag sets that
    // property.
    std::vector<RichRun> runs;
};

class ParseRichTextCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRichTextCases, GivesRuns) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseRichText(c.markup), c.runs) << c.markup;
}

// A closing tag ends the innermost open tag of its own kind. In the crossed case the size closes
// first, so b keeps red without size 20, and c has neither. An alpha pair is scaled by 255, so hex
// 80 becomes 128/255.
INSTANTIATE_TEST_SUITE_P(
    Markup, ParseRichTextCases,
    testing::Values(
        ParseCase{"Plain", "hello", {{"hello", {}, {}}}}, ParseCase{"Empty", "", {}},
        ParseCase{"OnlyTags", "<size=10></size>", {}},
        ParseCase{
            "Size", "a<size=60>12</size>\nb", {{"a", {}, {}}, {"12", 60.0f, {}}, {"\nb", {}, {}}}},
        ParseCase{"Color",
                  "Trace <color=#E46E2E>WORD</color>!",
                  {{"Trace ", {}, {}}, {"WORD", {}, Orange}, {"!", {}, {}}}},
        ParseCase{"ColorWithAlpha",
                  "<color=#FF000080>x</color>",
                  {{"x", {}, Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}}}},
        ParseCase{"LowerCaseHexAndTagName", "<COLOR=#ff0000>x</Color>", {{"x", {}, Red}}},
        ParseCase{"Nested",
                  "<size=20>a<color=#FF0000>b<size=30>c</size>d</color>e</size>f",
                  {{"a", 20.0f, {}},
                   {"b", 20.0f, Red},
                   {"c", 30.0f, Red},
                   {"d", 20.0f, Red},
                   {"e", 20.0f, {}},
                   {"f", {}, {}}}},
        ParseCase{"CrossedClosingTagsEndTheirOwnKind",
                  "<size=20><color=#FF0000>a</size>b</color>c",
                  {{"a", 20.0f, Red}, {"b", {}, Red}, {"c", {}, {}}}},
        ParseCase{"UnclosedRunsToTheEnd", "<size=40>big", {{"big", 40.0f, {}}}},
        ParseCase{"DecimalSize", "<size=12.5>x", {{"x", 12.5f, {}}}},
        ParseCase{"UnknownTagIsLiteral", "<b>bold</b>", {{"<b>bold</b>", {}, {}}}},
        ParseCase{"ClosingWithNothingOpenIsLiteral", "a</size>b", {{"a</size>b", {}, {}}}},
        ParseCase{"BadSizeIsLiteral",
                  "<size=big>x<size=0>y<size=-3>z",
                  {{"<size=big>x<size=0>y<size=-3>z", {}, {}}}},
        ParseCase{"BadColorIsLiteral",
                  "<color=red>x<color=#12345>y<color=#GG0000>z",
                  {{"<color=red>x<color=#12345>y<color=#GG0000>z", {}, {}}}},
        ParseCase{"LoneBracketsAreLiteral", "a < b > c <", {{"a < b > c <", {}, {}}}},
        ParseCase{"BracketBeforeTag", "1<2<size=9>x", {{"1<2", {}, {}}, {"x", 9.0f, {}}}},
        ParseCase{"SameStyleMerged", "<size=9>a</size><size=9>b</size>", {{"ab", 9.0f, {}}}},
        ParseCase{"Utf8Kept", "<color=#FF0000>Привет 日本</color>", {{"Привет 日本", {}, Red}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lp
