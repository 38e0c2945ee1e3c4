/*
 * Gives the screens their outside hooks and managers by looking them up on the engine a node
 * belongs to, and wraps the uses that need a fallback. Of always returns a set: a node without an
 * engine, or an engine without services, gets a shared empty one, so callers test the pointers in
 * it and never the set itself.
 */
#include "screens/SceneServices.h"

#include <string>
#include <utility>

#include "data/DataManager.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/AudioManager.h"

namespace lp {

SceneServices* SceneServices::Find(const Node& node) {
    Engine* engine = node.FindEngine();
    return engine != nullptr ? engine->Find<SceneServices>() : nullptr;
}

const SceneServices& SceneServices::Of(const Node& node) {
    // Static, so the returned reference stays valid after the call and is shared by later ones.
    static const SceneServices none;
    const SceneServices* services = Find(node);
    return services != nullptr ? *services : none;
}

AudioManager& SceneServices::Sound() const {
    return Audio != nullptr ? *Audio : AudioManager::Get();
}

AnalyticsFields SceneServices::LevelFields() const {
    return AnalyticsFields{{"levelId", int64_t{Data != nullptr ? Data->GetCurrentLevel() : 0}}};
}

void SceneServices::LogEvent(std::string_view eventName, AnalyticsFields fields) const {
    if (Analytics != nullptr) {
        Analytics->LogEvent(eventName, std::move(fields));
    } else {
        LogDebug("analytics (no dispatch): " + std::string(eventName));
    }
}

void SceneServices::Load(std::string_view screen) const {
    if (LoadScreen) {
        LoadScreen(screen);
    } else {
        LogDebug("screen load (no loader): " + std::string(screen));
    }
}

}  // namespace lp
