#include "screens/ScreenRegistration.h"

#include <memory>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "app/DumpSources.h"
#include "app/ScreenSetups.h"
#include "data/ContentLoader.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ServiceCredentials.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "screens/AudioManager.h"
#include "screens/LoadScene.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"
#include "services/AdsController.h"
#include "services/AnalyticsDispatch.h"
#include "services/CloudMirror.h"

namespace lp {

namespace {

// The build language this game ships with when --build-language does not say: follow the
// device's language (the language manager's own built-in value is only a fallback).
constexpr CountryType ShippedBuildLanguage = CountryType::IOS;

// Mixed into the run's seed for the music playlist's random stream.
constexpr uint64_t MusicSeedMix = 0x6d75736963ULL;

// The run-long game objects the start screen makes when the program has not made them itself:
// the analytics dispatch over the local JSON-lines service, the language manager and the
// game state store.
struct StartObjects {
    std::unique_ptr<JsonLinesAnalytics> sink;
    std::unique_ptr<SinkAnalyticsDispatch> dispatch;
    NoCloudMirror cloud;
    std::unique_ptr<LanguageManager> languages;
    std::unique_ptr<DataManager> data;
};

void MakeDataManager(AppContext& app) {
    if (DataManager::instance != nullptr) {
        return;
    }
    auto objects = std::make_unique<StartObjects>();
    SceneServices& services = SceneServices::Current();
    if (services.Analytics == nullptr) {
        objects->sink = std::make_unique<JsonLinesAnalytics>("analytics", app.settings.dataDir);
        objects->dispatch = std::make_unique<SinkAnalyticsDispatch>(
            std::vector<AnalyticsSink*>{objects->sink.get()});
        services.Analytics = objects->dispatch.get();
    }
    if (LanguageManager::instance == nullptr) {
        // The service credentials are settings, not content: they join the language records
        // here and are never logged.
        LanguagesInfo languages = LoadContent(app.settings.contentDir);
        const ServiceCredentials credentials = LoadServiceCredentials(app.settings.dataDir);
        ApplyCredentials(languages, credentials);
        LogInfo("service credentials: " + DescribeCredentials(credentials));
        objects->languages = std::make_unique<LanguageManager>(
            std::move(languages), app.prefs, app.device,
            app.settings.buildLanguage.value_or(ShippedBuildLanguage));
        objects->languages->LoadScene = [](std::string_view scene) {
            SceneServices::Current().Load(scene);
        };
    }
    DataManagerServices dataServices{app.prefs,      app.random,
                                     app.device,     *services.Analytics,
                                     objects->cloud, *LanguageManager::instance};
    // Dates come from the run's wall clock, so the runner's `days N` moves the daily key.
    dataServices.Now = [&app] { return app.engine.Wall().Now(); };
    objects->data = std::make_unique<DataManager>(std::move(dataServices));
    DataManager& data = *objects->data;
    // The level in progress is part of every dump, on every screen.
    app.dump.Set("level", [] {
        return DataManager::instance != nullptr ? DataManager::instance->CurrentLevelJson()
                                                : Json(nullptr);
    });
    app.runLong.Keep(std::move(objects));
    data.OnFirstActive();
    // The ad placements start with the game state, so a video can be ready before the first
    // press and the interstitial cooldown runs from launch.
    AdsController::Get();
}

}  // namespace

void RegisterStartScreen(ScreenSetups& setups, SpriteRegistry& sprites, ImageLibrary& images) {
    Look::RegisterSprites(sprites, images);
    setups.Clear("LoadScene");
    setups.Add("LoadScene", [](Node& tree, AppContext& app) {
        // The start screen is the first screen: it makes the run's one AudioManager, and the
        // persistent node that starts its music and advances its playlist every frame.
        if (AudioManager::instance == nullptr) {
            // Its own random stream, so the music's draws never move the game's layouts.
            RandomSource& musicRandom =
                app.runLong.Keep(std::make_unique<SeededRandom>(app.settings.seed ^ MusicSeedMix));
            app.runLong.Keep(std::make_unique<AudioManager>(app.prefs, app.audio, musicRandom,
                                                            app.settings.contentDir / "sounds"));
            app.engine.PersistentRoot()
                .CreateChild("AudioManager")
                .AddComponent<AudioManagerDriver>();
        }
        SceneServices& services = SceneServices::Current();
        if (services.Prefs == nullptr) {
            services.Prefs = &app.prefs;
        }
        if (!services.EnsureDataManager) {
            services.EnsureDataManager = [&app] { MakeDataManager(app); };
        }
        tree.AddComponent<LoadScene>();
    });
}

}  // namespace lp
