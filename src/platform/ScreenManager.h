#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lp {

class Node;

// Loads screens by name. LoadScreen only records the request; at the end of the frame the Engine
// destroys the current screen's tree (OnDisable and OnDestroy run, its scheduled work and tweens
// end) and then has the loader build the new one under the screen root. The last request of a
// frame wins. Nodes under the Engine's persistent root are not touched.
class ScreenManager {
public:
    // Builds the named screen's tree under screenRoot; false (after logging why) when it cannot.
    using Loader = std::function<bool(std::string_view name, Node& screenRoot)>;

    void SetLoader(Loader value) { loader = std::move(value); }
    void LoadScreen(std::string name) { pending = std::move(name); }

    const std::string& CurrentScreen() const { return current; }
    const std::optional<std::string>& PendingScreen() const { return pending; }

    // Engine side: performs the pending load, if any. Returns true when a screen was loaded.
    bool ApplyPending(Node& screenRoot);

private:
    Loader loader;
    std::optional<std::string> pending;
    std::string current;
};

}  // namespace lp
