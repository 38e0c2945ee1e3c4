/*
 * Feeds single script lines to ParseScriptLine and checks its three kinds of result. Blank and
 * comment-only lines give an empty optional, a good line gives a ScriptCommand variant holding the
 * matching script struct, and a bad line throws ScriptError with a message about the trouble.
 * Commands are parsed here but not carried out, so the tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptCommands.h"

namespace lp {
namespace {

// Parses a line that must give a T. A missing or different command is recorded as a failure with
// the line's text and a default T is returned, so the caller's check still runs without reading an
// empty optional or the wrong alternative. For commands without fields the call alone is the test.
template <class T>
T ParseAs(std::string_view line) {
    const std::optional<ScriptCommand> command = ParseScriptLine(line);
    EXPECT_TRUE(command.has_value()) << line;
    EXPECT_TRUE(command && std::holds_alternative<T>(*command)) << line;
    return command && std::holds_alternative<T>(*command) ? std::get<T>(*command) : T{};
}

TEST(ScriptCommands, BlankAndCommentLinesAreNothing) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented", "\r"}) {
        EXPECT_FALSE(ParseScriptLine(line)) << "'" << line << "'";
    }
}

TEST(ScriptCommands, ParsesEachCommand) {
    EXPECT_DOUBLE_EQ(ParseAs<script::Wait>("wait 1.5").seconds, 1.5);
    // The leading blanks, the tab, the trailing comment and the carriage return must not reach the
    // number.
    EXPECT_DOUBLE_EQ(ParseAs<script::Wait>("  wait\t2   # settle\r").seconds, 2.0);
    EXPECT_DOUBLE_EQ(ParseAs<script::WaitInput>("wait-input 10").seconds, 10.0);
    const auto trace = ParseAs<script::Trace>("trace 0,0 1,0 1,12");
    EXPECT_EQ(trace.cells, (std::vector<script::Trace::Cell>{{0, 0}, {1, 0}, {1, 12}}));
    EXPECT_EQ(ParseAs<script::Press>("press StartButton").path, "StartButton");
    // A node name may hold spaces, so the rest of the line is one argument; the blank at its end
    // is dropped.
    EXPECT_EQ(ParseAs<script::Press>("press Panel/Close Button ").path, "Panel/Close Button");
    EXPECT_EQ(ParseAs<script::PointerDown>("pointer down 10 20.5").position, (Vec2{10, 20.5f}));
    EXPECT_EQ(ParseAs<script::PointerMove>("pointer move -5 700").position, (Vec2{-5, 700}));
    ParseAs<script::PointerUp>("pointer up");
    EXPECT_FALSE(ParseAs<script::AdAvailable>("ad available 0").available);
    EXPECT_TRUE(ParseAs<script::AdAvailable>("ad available 1").available);
    ParseAs<script::AdFinish>("ad finish");
    ParseAs<script::AdClose>("ad close");
    EXPECT_EQ(ParseAs<script::Days>("days 3").days, 3);
    ParseAs<script::Dump>("dump");
    EXPECT_EQ(ParseAs<script::Screenshot>("screenshot /tmp/a b.png").file, "/tmp/a b.png");
    EXPECT_FALSE(ParseAs<script::Screenshot>("screenshot a.png").wholeWindow);
    EXPECT_TRUE(ParseAs<script::Screenshot>("screenshot-window a.png").wholeWindow);
    ParseAs<script::Quit>("quit");
    EXPECT_EQ(ParseAs<script::PushToken>("push token abc:123").token, "abc:123");
    EXPECT_FALSE(ParseAs<script::Overlay>("overlay hide").shown);
    EXPECT_TRUE(ParseAs<script::Overlay>("overlay show").shown);
}

TEST(ScriptCommands, RefusesBadLinesNamingTheProblem) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // Each expected text is a piece of the message, not the whole. Command names are
    // case-sensitive, nan and inf are refused as seconds, and surplus arguments fail with the
    // usage text instead of being ignored.
    const std::vector<Case> cases = {
        {"jump 3", "unknown command 'jump'"},
        {"Wait 1", "unknown command 'Wait'"},
        {"wait", "wait SECONDS"},
        {"wait -1", "not a number of seconds"},
        {"wait soon", "not a number of seconds"},
        {"wait nan", "not a number of seconds"},
        {"wait inf", "not a number of seconds"},
        {"wait 1 2", "wait SECONDS"},
        {"trace", "at least one cell"},
        {"trace 1;2", "not a cell"},
        {"trace 1,2 3", "not a cell"},
        {"trace -1,0", "not a cell"},
        {"trace 1,2,3", "not a cell"},
        {"press", "press NAME"},
        {"press A//B", "press NAME"},
        {"pointer down 1", "pointer down X Y"},
        {"pointer up 3 4", "pointer up"},
        {"pointer left", "pointer down X Y"},
        {"ad available 2", "expected 0 or 1"},
        {"ad show", "ad available 0|1"},
        {"days 1.5", "not a whole number"},
        {"dump now", "dump"},
        {"screenshot", "screenshot FILE"},
        {"quit now", "quit"},
        {"push token", "push token TOKEN"},
        {"overlay off", "overlay show"},
    };
    for (const Case& c : cases) {
        try {
            ParseScriptLine(c.line);
            // Reached when the parser did not throw. An exception of another type is not caught
            // here and would fail the test with the later cases left out.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const ScriptError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.line << " -> " << error.what();
        }
    }
}

}  // namespace
}  // namespace lp
