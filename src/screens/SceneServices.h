#pragma once

#include <functional>
#include <string_view>

#include "platform/Analytics.h"

namespace lp {

class AnalyticsDispatch;
class PreferenceStore;

// What the screens reach outside themselves. The program fills it at start-up; tests fill what
// they need. Empty hooks are skipped (with a debug log line where the game would do something).
struct SceneServices {
    static SceneServices& Current();

    PreferenceStore* Prefs = nullptr;
    AnalyticsDispatch* Analytics = nullptr;
    // Creates the run's DataManager when none exists yet (the start screen calls it).
    std::function<void()> EnsureDataManager;
    // Loads a screen by name ("GameScene", "LoadScene"); empty: the Engine's screen manager.
    std::function<void(std::string_view)> LoadScreen;
    // Ad placements: the banner, and an interstitial asked for by the leave check.
    std::function<void()> ShowBanner;
    std::function<void()> RequestInterstitial;
    // Panels of later screens: the daily reward panel under parent, the top bar's set-up.
    std::function<void(class Node& panelParent)> OpenDailyReward;
    std::function<void(class SceneBase& scene)> InitHeadManager;

    // Logs an analytics event through Analytics (skipped when none).
    void LogEvent(std::string_view eventName, AnalyticsFields fields) const;
    // Loads the screen through LoadScreen or the current Engine.
    void Load(std::string_view screen) const;
};

}  // namespace lp
