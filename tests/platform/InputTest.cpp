/*
 * Feeds lists of pointer events to Input, one list per frame, and compares the state after each
 * frame with a short text. The table shows the rule that a press and a release never share a
 * frame: what does not fit is held back for a later BeginFrame, so that call is needed even when
 * no events arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"

namespace lp {
namespace {

using Type = PointerEvent::Type;

// Frame state as "D" (went down), "H" (held), "U" (went up), "-" (none), then "@x,y".
std::string State(const Input& input) {
    std::string s;
    s += input.PointerDown() ? "D" : "";
    s += input.PointerHeld() ? "H" : "";
    s += input.PointerUp() ? "U" : "";
    if (s.empty()) {
        s = "-";
    }
    const Vec2 p = input.PointerPosition();
    return s + "@" + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y));
}

TEST(Input, EachPressAndReleaseIsSeenInAFrameOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::vector<PointerEvent>> frames;
        std::vector<std::string> expected;
    };
    // In the tap, both events arrive in frame one. It shows only the press, still at 5,5; the
    // empty second frame shows the release at 6,6, and the third shows nothing.
    const Case cases[] = {
        {"press, drag, release",
         {{{Type::Down, {10, 20}}},
          {{Type::Move, {15, 20}}, {Type::Move, {30, 40}}},
          {},
          {{Type::Up, {31, 41}}},
          {}},
         {"DH@10,20", "H@30,40", "H@30,40", "U@31,41", "-@31,41"}},
        {"tap inside one frame",
         {{{Type::Down, {5, 5}}, {Type::Up, {6, 6}}}, {}, {}},
         {"DH@5,5", "U@6,6", "-@6,6"}},
        {"release and new press in one frame",
         {{{Type::Down, {1, 1}}}, {{Type::Up, {2, 2}}, {Type::Down, {3, 3}}}, {}},
         {"DH@1,1", "U@2,2", "DH@3,3"}},
        {"stray release and repeated press",
         {{{Type::Up, {9, 9}}}, {{Type::Down, {1, 1}}, {Type::Down, {2, 2}}}, {}},
         {"-@9,9", "DH@2,2", "H@2,2"}},
        {"hover moves without a press", {{{Type::Move, {7, 8}}}}, {"-@7,8"}},
    };
    for (const Case& c : cases) {
        // A new Input for each case, so no held button or waiting event leaks into the next.
        Input input;
        std::vector<std::string> seen;
        for (const auto& events : c.frames) {
            input.BeginFrame(events);
            seen.push_back(State(input));
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace lp
