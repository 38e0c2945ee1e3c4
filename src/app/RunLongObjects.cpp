#include "app/RunLongObjects.h"

#include <string>
#include <utility>
#include <vector>

#include "app/AppContext.h"
#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "data/ContentLoader.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ServiceCredentials.h"
#include "grid/WordGrid.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Device.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/SimulatedAds.h"
#include "play/GameController.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/HeadManager.h"
#include "screens/SceneBase.h"
#include "screens/SceneServices.h"
#include "screens/ThemeCatalogue.h"
#include "services/AdsController.h"

namespace lp {

namespace {

// The build language this game ships with when --build-language does not say: follow the
// device's language (the language manager's own built-in value is only a fallback).
constexpr CountryType ShippedBuildLanguage = CountryType::IOS;

// Mixed into the run's seed for the music playlist's random stream.
constexpr uint64_t MusicSeedMix = 0x6d75736963ULL;

// The ad rules' view of the rest of the game.
AdsServices MakeAdsServices(AppContext& app, LanguageManager& languages, DataManager& data,
                            AudioManager& audio) {
    AdsServices services;
    services.Network = &app.ads;
    if (languages.CountryData != nullptr) {
        services.AppKey = languages.CountryData->TextData.AdAppKey;
    }
    services.CurrentLevel = [&data] { return data.GetCurrentLevel(); };
    services.SetMusicVolume = [&audio](float volume) { audio.SetMusicVolumeValue(volume); };
    services.ShowTips = [](std::string_view text) {
        if (SceneBase::Instance != nullptr) {
            SceneBase::Instance->ShowTips(text);
        }
    };
    services.NoVideoText = [&languages] {
        return languages.CountryData != nullptr ? languages.CountryData->TextData.Game_NoVideo
                                                : std::string();
    };
    return services;
}

// After an accessibility choice: the screen that is up takes the new colours at once (its
// background and buttons, the top bar, and on the level screen the trace colour and the found
// words, redrawn from the level in progress).
void ReapplyScreenLook() {
    if (SceneBase::Instance != nullptr) {
        SceneBase::Instance->InitSceneShow();
    }
    if (HeadManager::instance != nullptr) {
        HeadManager::instance->InitHeadInfo(false);
    }
    if (GameController* game = GameController::instance) {
        game->CurrentColor = game->GetLinkColor(game->ColorIndex);
    }
    if (GridController* grid = GridController::instance) {
        grid->DrawFoundWords();
    }
}

}  // namespace

RunLongObjects::RunLongObjects(AppContext& app) {
    // The audio manager, and the persistent node that starts its music and advances its
    // playlist every frame. Its own random stream, so the music's draws never move the game's
    // layouts.
    musicRandom = std::make_unique<SeededRandom>(app.settings.seed ^ MusicSeedMix);
    audio = std::make_unique<AudioManager>(app.prefs, app.audio, *musicRandom,
                                           app.settings.contentDir / "sounds");
    app.engine.PersistentRoot().CreateChild("AudioManager").AddComponent<AudioManagerDriver>();

    analyticsSink = std::make_unique<JsonLinesAnalytics>("analytics", app.settings.dataDir);
    analytics =
        std::make_unique<SinkAnalyticsDispatch>(std::vector<AnalyticsSink*>{analyticsSink.get()});

    // The service credentials are settings, not content: they join the language records here
    // and are never logged.
    LanguagesInfo content = LoadContent(app.settings.contentDir);
    const ServiceCredentials credentials = LoadServiceCredentials(app.settings.dataDir);
    ApplyCredentials(content, credentials);
    LogInfo("service credentials: " + DescribeCredentials(credentials));
    languages = std::make_unique<LanguageManager>(
        std::move(content), app.prefs, app.device,
        app.settings.buildLanguage.value_or(ShippedBuildLanguage));
    languages->LoadScene = [&app](std::string_view scene) { app.sceneServices.Load(scene); };

    DataManagerServices dataServices{app.prefs,  app.random,  app.device,
                                     *analytics, cloudMirror, *languages};
    // Dates come from the run's wall clock, so the runner's `days N` moves the daily key.
    dataServices.Now = [&app] { return app.engine.Wall().Now(); };
    dataServices.BuildLayout = MakeWordGridBuilder(app.random);
    data = std::make_unique<DataManager>(std::move(dataServices));
    // The level in progress is part of every dump, on every screen.
    app.dump.Set("level", [this] { return data->CurrentLevelJson(); });
    data->OnFirstActive();

    // The theme state; its catalogue is checked here, so bad theme content stops the start with
    // a message naming the file and the entry.
    access = std::make_unique<AccessSettings>(app.prefs);
    colors = std::make_unique<ColorManager>(LoadThemeCatalogue(app.settings.contentDir), app.prefs);
    colors->CurrentLevel = [this] { return data->GetCurrentLevel(); };
    colors->Languages = languages.get();
    // The colour tables follow the accessibility choices at once.
    access->Listen([this] { colors->ApplyAccessLook(); });
    app.dump.Set("access", [this] {
        return Json{{"colorSafe", access->Get(AccessSettings::Choice::ColorSafe)},
                    {"highContrast", access->Get(AccessSettings::Choice::HighContrast)},
                    {"reducedMotion", access->Get(AccessSettings::Choice::ReducedMotion)}};
    });
    // The theme for the automation: the choice, the theme panel's row positions while it is
    // open and the tile the new-theme notice announces while it shows.
    app.dump.Set("theme", [this, &dump = app.dump] {
        return Json{{"skin", colors->GetCurrentSkinId()},
                    {"bg", colors->GetCurrentBgId()},
                    {"effect", colors->GetCurrentEffectId()},
                    {"panelRows", dump.Value("skinRows")},
                    {"notice", dump.Value("themeNotice")}};
    });

    // The ad placements start with the game state, so a video can be ready before the first
    // press and the interstitial cooldown runs from launch.
    ads = &app.engine.PersistentRoot()
               .CreateChild("AdsController")
               .AddComponent<AdsController>(MakeAdsServices(app, *languages, *data, *audio));
}

RunLongObjects::~RunLongObjects() {
    colors.reset();
    access.reset();
    data.reset();
    languages.reset();
    analytics.reset();
    analyticsSink.reset();
    audio.reset();
    musicRandom.reset();
}

void RunLongObjects::FillSceneServices(SceneServices& services, AppContext& app) {
    Engine& engine = app.engine;
    services.LoadScreen = [&engine](std::string_view screen) {
        engine.Screens().LoadScreen(std::string(screen));
    };
    services.Prefs = &app.prefs;
    services.Dump = &app.dump;
    services.Analytics = analytics.get();
    services.Data = data.get();
    services.Languages = languages.get();
    services.Audio = audio.get();
    services.Ads = ads;
    services.Colors = colors.get();
    services.Device = &app.device;
    services.ReapplyLook = ReapplyScreenLook;
}

}  // namespace lp
