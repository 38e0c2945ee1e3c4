/*
 * Carries out a recorded screen request in a fixed order: take the request, destroy and sweep the
 * old children, then run the loader on the root.
 */
#include "platform/ScreenManager.h"

#include "platform/Log.h"
#include "platform/Node.h"

namespace lp {

bool ScreenManager::ApplyPending(Node& screenRoot) {
    if (!pending) {
        return false;
    }
    // Taken out before other code runs, so a request made by the loader stays pending for the next
    // call.
    std::string name = std::move(*pending);
    pending.reset();

    for (size_t i = 0; i < screenRoot.ChildCount(); ++i) {
        screenRoot.Child(i).Destroy();
    }
    screenRoot.SweepDestroyed();

    current = name;
    if (!loader) {
        LogError("Screen '" + name + "' cannot load: no screen loader is set");
        return false;
    }
    if (!loader(name, screenRoot)) {
        LogError("Screen '" + name + "' failed to load");
        return false;
    }
    return true;
}

}  // namespace lp
