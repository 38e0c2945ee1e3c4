#pragma once

#include <memory>

namespace lp {

struct AppContext;
class AccessSettings;
class AdsController;
class AudioManager;
class CloudRecord;
class ColorManager;
class DataManager;
class AnalyticsDispatch;
class LanguageManager;
class SdkManager;
class SeededRandom;
struct SceneServices;

// The game's run-long managers, made once by the program in start-up order and kept while screens
// come and go: the audio manager (with its own random stream), the service object (analytics
// dispatch, ad network layer, service start-up), the language manager, the player's cloud record,
// the game state store, the accessibility choices, the theme state and the ad rules. Each sets
// its class's `instance` when made; the screens get them handed through their services.
// Destroyed in reverse order, before the engine and the platform services they use.
class RunLongObjects {
public:
    // Makes them all from the program's services (content errors throw ContentError).
    explicit RunLongObjects(AppContext& app);
    ~RunLongObjects();
    RunLongObjects(const RunLongObjects&) = delete;
    RunLongObjects& operator=(const RunLongObjects&) = delete;

    // What the screens reach outside themselves, filled from these objects and the program.
    void FillSceneServices(SceneServices& services, AppContext& app);

    DataManager& Data() { return *data; }
    LanguageManager& Languages() { return *languages; }
    AudioManager& Audio() { return *audio; }
    AdsController* Ads() { return ads; }
    ColorManager& Colors() { return *colors; }
    SdkManager& Sdk() { return *sdk; }
    AnalyticsDispatch& Analytics();
    CloudRecord& Cloud() { return *cloudRecord; }

private:
    std::unique_ptr<SeededRandom> musicRandom;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<SdkManager> sdk;
    std::unique_ptr<CloudRecord> cloudRecord;
    std::unique_ptr<LanguageManager> languages;
    std::unique_ptr<DataManager> data;
    std::unique_ptr<AccessSettings> access;
    std::unique_ptr<ColorManager> colors;
    AdsController* ads = nullptr;  // on a persistent node of its own, which the engine owns
};

}  // namespace lp
