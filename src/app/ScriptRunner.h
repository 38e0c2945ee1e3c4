#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommands.h"
#include "platform/PointerEvent.h"

namespace lp {

class CloudService;

class Engine;
class MainThreadQueue;
class DumpSources;
class PreferenceStore;
class SimulatedAdNetwork;
struct LocalServiceSdks;

// Runs frames for the script runner: headless frames on the virtual clock, or real frames in
// the window. The script's pointer events are handed in; the driver adds its own (the window's).
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Runs one frame. False when the run must end (the window was closed).
    virtual bool Frame(const std::vector<PointerEvent>& events) = 0;
    // Writes the current picture as a PNG; false with a reason on failure.
    virtual bool Screenshot(const std::string& file, std::string& error) = 0;
    // Answers a key as the window does (KeyCommands.h); the runner then runs a frame.
    virtual void PressKey(Key key) { (void)key; }
    // The same for the whole window picture, margins included.
    virtual bool WindowScreenshot(const std::string& file, std::string& error) {
        return Screenshot(file, error);
    }
};

// What the runner drives. The ad network and the store may be null (their commands then fail).
struct ScriptTargets {
    Engine& engine;
    FrameDriver& frames;
    const DumpSources& sources;
    const PreferenceStore* prefs = nullptr;
    SimulatedAdNetwork* ads = nullptr;
    LocalServiceSdks* serviceSdks = nullptr;  // push tokens, the social SDK's overlay
    std::ostream& out;                        // where `dump` writes, one JSON object a line
    const CloudService* cloud = nullptr;  // `cloud-wait` waits for it; null: nothing to wait for
    // `cloud-wait` also waits for the completions posted here (a sign-in's, a read's) to run.
    const MainThreadQueue* mainThread = nullptr;
};

struct ScriptResult {
    enum class Outcome { Finished, Quit, Closed, Failed } outcome = Outcome::Finished;
    int line = 0;              // the failing line (Failed)
    std::string message;       // why (Failed)
    bool isIoFailure = false;  // the machine failed the command, not the script (exit 1)
    bool Ok() const { return outcome != Outcome::Failed; }
    // "script line N: message"
    std::string ErrorText() const;
};

// Executes a script a line at a time: each line is parsed and run before the next is read, so a
// driver on standard input can react to each dump.
class ScriptRunner {
public:
    explicit ScriptRunner(ScriptTargets targets);

    ScriptResult Run(std::istream& script);
    // Runs one command; throws ScriptError. False when the run must end (quit, window closed).
    bool Execute(const ScriptCommand& command);

    // Longest a `wait`/`wait-input` may last in frames before it is refused, so a typo such as
    // "wait 1e12" fails at once instead of running for ever.
    static constexpr double MaxWaitSeconds = 24.0 * 3600.0;
    // A longer line is an error, so a script without line breaks cannot fill the memory.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

private:
    bool Frame(std::vector<PointerEvent> events);
    bool AdvanceSeconds(double seconds);
    bool Wait(const script::Wait& command);
    bool WaitInput(const script::WaitInput& command);
    bool Trace(const script::Trace& command);
    bool Press(const script::Press& command);
    bool Pointer(PointerEvent::Type type, Vec2 position);
    void Days(int days);
    bool CloudWait(double seconds);
    void Screenshot(const std::string& file, bool whole);

    ScriptTargets targets;
    Vec2 pointerPosition;
    bool pointerDown = false;
    bool closed = false;
};

// The first active node matching path (a name, or trailing names of its path "A/B"), depth
// first over the roots in order; null when none.
class Node;
Node* FindActiveNode(std::span<Node* const> roots, std::string_view path);

}  // namespace lp
