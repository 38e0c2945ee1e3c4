#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/CountryType.h"
#include "platform/WindowPlacement.h"

namespace lp {

class Engine;
class Backend;
class PreferenceStore;
class RandomSource;
class LocalDevice;
class SimulatedAdNetwork;
class AudioSystem;
class CloudService;
struct LocalServiceSdks;
class MainThreadQueue;
class LayoutLibrary;
class DumpSources;
class ScreenSetups;
struct SceneServices;
class RunLongObjects;

// The run's settings as the command line gave them, defaults filled in.
struct AppSettings {
    bool headless = false;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    uint64_t seed = 0;
    // The build's language setting (a CountryType member; IOS follows the device language).
    // Empty when not given: the language code's built-in setting applies.
    std::optional<CountryType> buildLanguage;
    // The English name the device reports for its language.
    std::string deviceLanguage;
    std::string deviceName;
    // The cloud record's database server; empty: settings.json's CloudUrl, else the local store.
    std::string cloudUrl;
    // The window's size at start, or the headless picture's; empty: the remembered window size,
    // or the 720 x 1280 canvas headless.
    std::optional<PixelSize> windowSize;
};

// Everything the program set up, for the screens' set-up functions and run-long managers. Valid
// from start-up to the end of the run; `instance` points at it meanwhile.
struct AppContext {
    static AppContext* instance;

    const AppSettings& settings;
    Engine& engine;
    Backend& backend;
    PreferenceStore& prefs;
    RandomSource& random;
    LocalDevice& device;
    SimulatedAdNetwork& ads;
    AudioSystem& audio;
    // The local cloud store, or the database server that --cloud or the settings name.
    CloudService& cloud;
    // The social, attribution, analytics and cloud-suite stand-ins.
    LocalServiceSdks& serviceSdks;
    MainThreadQueue& mainThread;
    LayoutLibrary& layouts;
    DumpSources& dump;
    ScreenSetups& screens;
    SceneServices& sceneServices;
    // The game's run-long managers; made right after the context, so null only while they are
    // being made.
    RunLongObjects* runLong = nullptr;
};

}  // namespace lp
