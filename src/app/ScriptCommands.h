#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Geometry.h"
#include "platform/KeyPress.h"

namespace lp {

// A script line that cannot be run; the runner adds the line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command that could not do its work on this machine (a screenshot that could not be
// written): not a fault of the script; the run ends with exit status 1.
class ScriptIoError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// One command of an automation script (see docs/automation.md).
namespace script {

struct Wait {
    double seconds = 0.0;
};
struct WaitInput {
    double seconds = 0.0;
};
struct Trace {
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;  // at least one
};
struct Press {
    std::string path;  // a node name, or names joined by "/"
};
struct PointerDown {
    Vec2 position;
};
struct PointerMove {
    Vec2 position;
};
struct PointerUp {};
struct AdAvailable {
    bool available = true;
};
struct AdFinish {};
struct AdClose {};
struct Days {
    int days = 0;
};
struct CloudWait {
    double seconds = 0.0;
};
struct Dump {};
struct Screenshot {
    std::string file;
    bool wholeWindow = false;  // screenshot-window: the margins around the canvas too
};
struct KeyPress {
    Key key = Key::Back;
};
struct Quit {};
// The push service hands this device a token.
struct PushToken {
    std::string token;
};
// The social SDK's overlay covers the game (shown false) or goes away (shown true).
struct Overlay {
    bool shown = true;
};

}  // namespace script

using ScriptCommand =
    std::variant<script::Wait, script::WaitInput, script::Trace, script::Press, script::PointerDown,
                 script::PointerMove, script::PointerUp, script::AdAvailable, script::AdFinish,
                 script::AdClose, script::Days, script::CloudWait, script::Dump, script::Screenshot,
                 script::Quit, script::PushToken, script::Overlay, script::KeyPress>;

// Parses one line: nothing for a blank or comment-only line ("#" starts a comment anywhere).
// A trailing "\r" is ignored. Throws ScriptError with a message that names the problem.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line);

}  // namespace lp
