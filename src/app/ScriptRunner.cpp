/*
 * Plays a text script against the game: each line is read, parsed into a command and executed
 * before the next one is read. Commands that need game time or touches run frames through Frame,
 * and a closed window makes them return false up to Run, which reports the Closed outcome. A
 * command that cannot be carried out throws ScriptError, which Run turns into a Failed result with
 * the line's number. The pointer's last position and whether it is down are kept between commands,
 * so a gesture can first lift a pointer that an earlier line left down.
 */
#include "app/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <span>
#include <sstream>
#include <thread>

#include "app/Dump.h"
#include "platform/Cloud.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/LocalServiceSdks.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"

namespace lp {

namespace {

// Cuts path at its slashes into views of the caller's text, so that text must outlive the result.
// Empty names are kept: "A/B" gives "A" and "B", and an empty path gives one empty name.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    size_t start = 0;
    // The test is <= so that the empty name after a trailing slash is still added: for "A/" start
    // becomes 2, which is the size of the path.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        names.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return names;
}

// True when node's name and its ancestors' names end with names.
bool PathEndsWith(const Node& node, std::span<const std::string_view> names) {
    const Node* at = &node;
    // The test comes before the step down, so the unsigned index goes from the last name to 0
    // without wrapping. For "A/B" the node must be called B and its parent A; running out of
    // parents first is a mismatch.
    for (size_t i = names.size(); i-- > 0;) {
        if (at == nullptr || at->Name() != names[i]) {
            return false;
        }
        at = at->Parent();
    }
    return true;
}

// Goes depth first in child order and tests a child before its own children. The node passed in is
// not a candidate itself, but PathEndsWith can still match it as an ancestor.
Node* FindBelow(Node& node, std::span<const std::string_view> names) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = node.Child(i);
        // Skips the whole subtree, so an active node under an inactive parent is not found.
        if (child.IsDestroyed() || !child.ActiveSelf()) {
            continue;
        }
        if (PathEndsWith(child, names)) {
            return &child;
        }
        if (Node* found = FindBelow(child, names)) {
            return found;
        }
    }
    return nullptr;
}

// Reads the next line (without its '\n') into text, at most `limit` bytes of it. Returns false
// at the end of the script; throws ScriptError for a longer line.
bool ReadScriptLine(std::istream& script, std::string& text, std::size_t limit) {
    text.clear();
    // Bytes are taken one by one from the stream's buffer, so the lines after this one stay in the
    // stream until their turn.
    std::streambuf* buffer = script.rdbuf();
    for (;;) {
        const int c = buffer != nullptr ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            script.setstate(std::ios::eofbit);
            // A last line without a line break still counts; the call after it finds no bytes and
            // returns false.
            return !text.empty();
        }
        if (c == '\n') {
            return true;
        }
        // Tested after the line break, so a line of exactly limit bytes passes and one more byte
        // throws. For a limit of 65536 the message says 64 KiB.
        if (text.size() >= limit) {
            throw ScriptError("the line is longer than " + std::to_string(limit / 1024) + " KiB");
        }
        text.push_back(static_cast<char>(c));
    }
}

// Stream formatting drops trailing zeros: 1.5 gives "1.5", where std::to_string would give
// "1.500000".
std::string SecondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}  // namespace

// A root is only searched, never returned: "Root/A" finds A under Root, while "Root" alone needs a
// descendant of that name.
Node* FindActiveNode(std::span<Node* const> roots, std::string_view path) {
    const std::vector<std::string_view> names = SplitPath(path);
    for (Node* root : roots) {
        if (root == nullptr || root->IsDestroyed() || !root->ActiveSelf()) {
            continue;
        }
        if (Node* found = FindBelow(*root, names)) {
            return found;
        }
    }
    return nullptr;
}

std::string ScriptResult::ErrorText() const {
    return "script line " + std::to_string(line) + ": " + message;
}

ScriptRunner::ScriptRunner(ScriptTargets value) : targets(value) {}

// Stops at the first failing command. Only ScriptError becomes a Failed result; other exceptions
// pass through to the caller.
ScriptResult ScriptRunner::Run(std::istream& script) {
    ScriptResult result;
    std::string text;
    int lineNumber = 0;
    for (;;) {
        // Kept apart from lineNumber, which moves only after a successful read, so a line too long
        // to read is still reported under its own number.
        const int current = lineNumber + 1;
        try {
            if (!ReadScriptLine(script, text, MaxLineBytes)) {
                break;
            }
            lineNumber = current;
            if (lineNumber == 1 && text.starts_with("\xEF\xBB\xBF")) {
                text.erase(0, 3);  // a UTF-8 byte order mark
            }
            const std::optional<ScriptCommand> command = ParseScriptLine(text);
            // A line that parses to no command is passed over. Execute returns false both for quit
            // and for a closed window, and closed tells the two apart.
            if (command && !Execute(*command)) {
                result.outcome =
                    closed ? ScriptResult::Outcome::Closed : ScriptResult::Outcome::Quit;
                return result;
            }
        } catch (const ScriptError& error) {
            result.outcome = ScriptResult::Outcome::Failed;
            result.line = current;
            result.message = error.what();
            // The error is caught by its base type, so the cast shows whether it was thrown as a
            // ScriptIoError, as Screenshot does.
            result.isIoFailure = dynamic_cast<const ScriptIoError*>(&error) != nullptr;
            return result;
        }
    }
    if (script.bad()) {
        result.outcome = ScriptResult::Outcome::Failed;
        result.line = lineNumber + 1;
        result.message = "cannot read the script";
    }
    return result;
}

// Picks the branch for the command's type at compile time. Branches that run frames pass on their
// result; those that only change a service or write output return true without running one.
bool ScriptRunner::Execute(const ScriptCommand& command) {
    return std::visit(
        [this](const auto& value) -> bool {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, script::Wait>) {
                return Wait(value);
            } else if constexpr (std::is_same_v<T, script::WaitInput>) {
                return WaitInput(value);
            } else if constexpr (std::is_same_v<T, script::Trace>) {
                return Trace(value);
            } else if constexpr (std::is_same_v<T, script::Press>) {
                return Press(value);
            } else if constexpr (std::is_same_v<T, script::PointerDown>) {
                return Pointer(PointerEvent::Type::Down, value.position);
            } else if constexpr (std::is_same_v<T, script::PointerMove>) {
                return Pointer(PointerEvent::Type::Move, value.position);
            } else if constexpr (std::is_same_v<T, script::PointerUp>) {
                // A lift carries no position of its own, so it happens where the pointer last was.
                return Pointer(PointerEvent::Type::Up, pointerPosition);
            } else if constexpr (std::is_same_v<T, script::AdAvailable>) {
                if (targets.ads == nullptr) {
                    throw ScriptError("ad: no ad network in this run");
                }
                targets.ads->SetAvailable(value.available);
                return true;
            } else if constexpr (std::is_same_v<T, script::AdFinish>) {
                if (targets.ads == nullptr || !targets.ads->FinishShowing()) {
                    throw ScriptError("ad finish: no ad is on screen");
                }
                return true;
            } else if constexpr (std::is_same_v<T, script::AdClose>) {
                if (targets.ads == nullptr || !targets.ads->CloseEarly()) {
                    throw ScriptError("ad close: no ad is on screen");
                }
                return true;
            } else if constexpr (std::is_same_v<T, script::PushToken>) {
                if (targets.serviceSdks == nullptr) {
                    throw ScriptError("push: no push messaging in this run");
                }
                targets.serviceSdks->cloud.DeliverToken(value.token);
                return true;
            } else if constexpr (std::is_same_v<T, script::Overlay>) {
                if (targets.serviceSdks == nullptr) {
                    throw ScriptError("overlay: no social SDK in this run");
                }
                targets.serviceSdks->social.SetGameShown(value.shown);
                return true;
            } else if constexpr (std::is_same_v<T, script::Days>) {
                Days(value.days);
                return true;
            } else if constexpr (std::is_same_v<T, script::CloudWait>) {
                return CloudWait(value.seconds);
            } else if constexpr (std::is_same_v<T, script::Dump>) {
                targets.out << DumpJson(BuildDump(targets.engine, targets.prefs, targets.sources))
                            << '\n';
                // Flushed at once, so that a program reading the output has the dump before the
                // runner waits for its next line.
                targets.out.flush();
                return true;
            } else if constexpr (std::is_same_v<T, script::KeyPress>) {
                targets.frames.PressKey(value.key);
                return Frame({});
            } else if constexpr (std::is_same_v<T, script::Screenshot>) {
                Screenshot(value.file, value.wholeWindow);
                return true;
            } else {
                // A command type added to the variant without a branch above fails to compile here
                // instead of ending the script as quit.
                static_assert(std::is_same_v<T, script::Quit>);
                return false;
            }
        },
        command);
}

// The other methods run their frames through here, so closed is set whichever command was at work
// when the window went.
bool ScriptRunner::Frame(std::vector<PointerEvent> events) {
    if (!targets.frames.Frame(events)) {
        closed = true;
        return false;
    }
    return true;
}

// Game seconds, frame by frame. While the game's time stands still (time scale 0) the frames'
// own length counts instead, so a wait always ends.
bool ScriptRunner::AdvanceSeconds(double seconds) {
    double elapsed = 0.0;
    const GameClock& clock = targets.engine.Clock();
    // The tolerance absorbs rounding in the summed frame times. Fifty frames of 0.02f add up to
    // about 0.99999998, which ends a wait of 1 second without a 51st frame.
    while (elapsed < seconds - 1e-6) {
        if (!Frame({})) {
            return false;
        }
        elapsed += clock.deltaTime > 0.0f ? clock.deltaTime : clock.unscaledDeltaTime;
    }
    return true;
}

bool ScriptRunner::Wait(const script::Wait& command) {
    // A wait of exactly 86400 seconds is still accepted.
    if (command.seconds > MaxWaitSeconds) {
        throw ScriptError("wait: " + SecondsText(command.seconds) + " seconds is more than a day");
    }
    return AdvanceSeconds(command.seconds);
}

bool ScriptRunner::WaitInput(const script::WaitInput& command) {
    if (command.seconds > MaxWaitSeconds) {
        throw ScriptError("wait-input: " + SecondsText(command.seconds) +
                          " seconds is more than a day");
    }
    double elapsed = 0.0;
    const GameClock& clock = targets.engine.Clock();
    // The flag is tested before the time, so input that is already on costs no frame, and input
    // that comes on in the last frame still counts. With 0 seconds and input off, the command
    // fails at once.
    while (!targets.sources.Flag("isCanLink")) {
        if (elapsed >= command.seconds - 1e-6) {
            throw ScriptError("wait-input: board input did not come on within " +
                              SecondsText(command.seconds) + " seconds");
        }
        if (!Frame({})) {
            return false;
        }
        elapsed += clock.deltaTime > 0.0f ? clock.deltaTime : clock.unscaledDeltaTime;
    }
    return true;
}

// Draws the cells as one gesture with a frame for each event: three cells take Down, Move, Move
// and Up, four frames. The command must hold at least one cell, as the gesture starts at the first
// point.
bool ScriptRunner::Trace(const script::Trace& command) {
    if (!targets.sources.HasBoard()) {
        throw ScriptError("trace: no board");
    }
    std::vector<Vec2> points;
    // All centres are looked up before the first event, so a cell that is not on the board fails
    // the command without touching the pointer.
    for (const script::Trace::Cell& cell : command.cells) {
        const std::optional<Vec2> centre = targets.sources.CellCentre(cell.x, cell.y);
        if (!centre) {
            throw ScriptError("trace: no cell " + std::to_string(cell.x) + "," +
                              std::to_string(cell.y) + " on the board");
        }
        points.push_back(*centre);
    }
    // A pointer left down by an earlier line is lifted where it is, so that its gesture ends
    // before the new Down.
    if (pointerDown && !Pointer(PointerEvent::Type::Up, pointerPosition)) {
        return false;
    }
    if (!Pointer(PointerEvent::Type::Down, points.front())) {
        return false;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (!Pointer(PointerEvent::Type::Move, points[i])) {
            return false;
        }
    }
    return Pointer(PointerEvent::Type::Up, points.back());
}

bool ScriptRunner::Press(const script::Press& command) {
    const Node* node = FindActiveNode(targets.engine.Roots(), command.path);
    if (node == nullptr) {
        throw ScriptError("press: no active node '" + command.path + "'");
    }
    // Read before the lift below, whose frame may move or destroy the node; node is not used after
    // this line.
    const Vec2 centre = node->WorldPosition();
    if (pointerDown && !Pointer(PointerEvent::Type::Up, pointerPosition)) {
        return false;
    }
    return Pointer(PointerEvent::Type::Down, centre) && Pointer(PointerEvent::Type::Up, centre);
}

// Records the pointer's new state, then runs one frame with this single event.
bool ScriptRunner::Pointer(PointerEvent::Type type, Vec2 position) {
    pointerPosition = position;
    // A Move leaves the state as it was: it drags a pointer that is down and does not press one
    // that is up.
    pointerDown =
        type == PointerEvent::Type::Down || (type == PointerEvent::Type::Move && pointerDown);
    return Frame({PointerEvent{type, position}});
}

// Frames run (at most 200 a second) until the cloud has had nothing to do, and no completion
// waited on the main thread, for two frames in a row, or until the real time is up. A completion
// may start more cloud work (the sign-in's starts the read of the player record).
bool ScriptRunner::CloudWait(double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    int idleFrames = 0;
    while (idleFrames < 2 && std::chrono::steady_clock::now() < until) {
        if (!Frame({})) {
            return false;
        }
        // Looked at after the frame, since the frame may have run completions that started more
        // work. A busy frame resets the count: idle, busy, idle, idle takes four frames.
        const bool cloudIdle = targets.cloud == nullptr || targets.cloud->PendingWork() == 0;
        if (cloudIdle && (targets.mainThread == nullptr || targets.mainThread->IsEmpty())) {
            ++idleFrames;
        } else {
            idleFrames = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return true;
}

// Moves only the wall clock and runs no frame. The count is widened to 64 bits before it is
// multiplied by 24 hours.
void ScriptRunner::Days(int days) {
    targets.engine.Wall().Advance(std::chrono::duration_cast<WallClock::Duration>(
        std::chrono::hours(24) * static_cast<int64_t>(days)));
}

void ScriptRunner::Screenshot(const std::string& file, bool whole) {
    std::string error;
    const bool written = whole ? targets.frames.WindowScreenshot(file, error)
                               : targets.frames.Screenshot(file, error);
    // Thrown as ScriptIoError so that Run sets isIoFailure. The driver's reason is used when it
    // gives one.
    if (!written) {
        const char* command = whole ? "screenshot-window: " : "screenshot: ";
        throw ScriptIoError(command + (error.empty() ? "cannot write " + file : error));
    }
}

}  // namespace lp
