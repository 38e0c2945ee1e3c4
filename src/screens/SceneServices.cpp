#include "screens/SceneServices.h"

#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/AnalyticsDispatch.h"

namespace lp {

SceneServices& SceneServices::Current() {
    static SceneServices services;
    return services;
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
    } else if (Engine* engine = Engine::CurrentOrNull()) {
        engine->Screens().LoadScreen(std::string(screen));
    }
}

}  // namespace lp
