#pragma once

#include <functional>
#include <string_view>

#include "platform/Analytics.h"

namespace lp {

class AdsController;
class AnalyticsDispatch;
class AudioManager;
class ColorManager;
class DataManager;
class DeviceServices;
class DumpSources;
class LanguageManager;
class Node;
class PreferenceStore;

// What the screens reach outside themselves. The program fills one at start-up and provides it
// on its engine; a screen's components find it through their node (Of). Tests fill what they
// need. Empty hooks are skipped (with a debug log line where the game would do something).
struct SceneServices {
    // The services provided on the engine of node's scene; none (an empty set) otherwise.
    static const SceneServices& Of(const Node& node);
    static SceneServices* Find(const Node& node);

    PreferenceStore* Prefs = nullptr;
    AnalyticsDispatch* Analytics = nullptr;
    // Where the screens register what the automation runner's `dump` shows (null: nothing).
    DumpSources* Dump = nullptr;
    // The run-long managers the program made (null in tests that do without them).
    DataManager* Data = nullptr;
    LanguageManager* Languages = nullptr;
    AudioManager* Audio = nullptr;
    AdsController* Ads = nullptr;
    ColorManager* Colors = nullptr;
    // The device: links, quitting, the identity the support mail reports (null in tests).
    DeviceServices* Device = nullptr;
    // Loads a screen by name ("GameScene", "LoadScene"); empty: the Engine's screen manager.
    std::function<void(std::string_view)> LoadScreen;
    // Ad placements: the banner, and an interstitial asked for by the leave check.
    std::function<void()> ShowBanner;
    std::function<void()> RequestInterstitial;
    // Panels of later screens: the daily reward panel under parent, the top bar's set-up.
    std::function<void(class Node& panelParent)> OpenDailyReward;
    std::function<void(class SceneBase& scene)> InitHeadManager;
    // Re-applies the colours to the screen that is up after an accessibility choice changed.
    std::function<void()> ReapplyLook;

    // The audio manager; without one (tests), AudioManager::Get()'s stand-in.
    AudioManager& Sound() const;
    // {"levelId": the current level number} (0 without the game state), the field most events
    // carry.
    AnalyticsFields LevelFields() const;
    // Logs an analytics event through Analytics (skipped when none).
    void LogEvent(std::string_view eventName, AnalyticsFields fields) const;
    // Loads the screen through LoadScreen (skipped, with a log line, when it is empty).
    void Load(std::string_view screen) const;
};

}  // namespace lp
