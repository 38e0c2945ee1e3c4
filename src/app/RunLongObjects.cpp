#include "app/RunLongObjects.h"

#include <chrono>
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
#include "platform/Device.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/LocalServiceSdks.h"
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
#include "services/CloudRecord.h"
#include "services/SdkManager.h"

namespace lp {

namespace {

// The build language this game ships with when --build-language does not say: follow the
// device's language (the language manager's own built-in value is only a fallback).
constexpr CountryType ShippedBuildLanguage = CountryType::IOS;

// Mixed into the run's seed for the music playlist's random stream.
constexpr uint64_t MusicSeedMix = 0x6d75736963ULL;

// The ad rules' view of the rest of the game.
AdsServices MakeAdsServices(SdkManager& sdk, LanguageManager& languages, DataManager& data,
                            AudioManager& audio) {
    AdsServices services;
    services.Sdk = &sdk;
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

// The service object's platform services; the credentials come from the current language's text
// record when the services start.
SdkServices MakeSdkServices(AppContext& app, const std::unique_ptr<LanguageManager>& languages) {
    SdkServices services;
    services.Ads = &app.ads;
    services.Social = &app.serviceSdks.social;
    services.Attribution = &app.serviceSdks.attribution;
    services.Analytics = &app.serviceSdks.analytics;
    services.Cloud = &app.serviceSdks.cloud;
    services.Prefs = &app.prefs;
    services.Device = &app.device;
    services.SetTimeScale = [&app](float scale) {
        app.device.SetTimeScale(scale);
        app.engine.Clock().timeScale = static_cast<float>(app.device.TimeScale());
    };
    services.Credentials = [&languages] {
        ServiceCredentials credentials;
        if (languages && languages->CountryData != nullptr) {
            const auto& text = languages->CountryData->TextData;
            credentials.AdAppKey = text.AdAppKey;
            credentials.AnalyticsKey = text.AnalyticsKey;
            credentials.AttributionAppId = text.AttributionAppId;
            credentials.AttributionKey = text.AttributionKey;
        }
        return credentials;
    };
    return services;
}

// After an accessibility choice: the screen that is up takes the new colours at once (its
// background and buttons, the top bar, and on the level screen the trace colour and the found
// words, redrawn from the level in progress).
// The screen that is up, found in the engine's screen tree: its background and buttons, its top
// bar, and on the level screen the colours of the words.
void ReapplyScreenLook(Node& screen) {
    if (auto* scene = screen.GetComponentInChildren<SceneBase>(true)) {
        scene->InitSceneShow();
    }
    if (auto* head = screen.GetComponentInChildren<HeadManager>(true)) {
        head->InitHeadInfo(false);
    }
    if (auto* game = screen.GetComponentInChildren<GameController>(true)) {
        game->CurrentColor = game->GetLinkColor(game->ColorIndex);
    }
    if (auto* grid = screen.GetComponentInChildren<GridController>(true)) {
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

    // The service object comes first (the social SDK starts when it is made); the other services
    // start with the game state below.
    SdkServices sdkServices = MakeSdkServices(app, languages);
    // Once the cloud suite runs: the anonymous sign-in and the record update.
    sdkServices.SignIn = [this] {
        cloudRecord->SetRunning(true);
        cloudRecord->Login();
    };
    sdk = std::make_unique<SdkManager>(std::move(sdkServices));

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

    // The player's cloud record; the game state store mirrors its saved values into it, and
    // the service object signs it in once the cloud suite is up.
    CloudRecordServices cloudServices;
    cloudServices.Cloud = &app.cloud;
    cloudServices.Prefs = &app.prefs;
    cloudServices.Device = &app.device;
    cloudServices.Analytics = sdk.get();
    cloudServices.CurrentCountry = [this]() -> const Country* { return languages->CountryData; };
    cloudServices.Afid = [&app] { return app.serviceSdks.attribution.InstallationId(); };
    cloudServices.PushToken = [this] { return sdk->fcmToken; };
    cloudServices.NowMs = [&app] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   app.engine.Wall().Now().time_since_epoch())
            .count();
    };
    cloudServices.UserIdChanged = [this](const std::string& id) { sdk->uid = id; };
    cloudRecord = std::make_unique<CloudRecord>(std::move(cloudServices));

    DataManagerServices dataServices{app.prefs, app.random,   app.device,
                                     *sdk,      *cloudRecord, *languages};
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

    // The services start with the game state (no banner asked for up to level 15), then the
    // banner rules; a video can be ready before the first press.
    ads = &app.engine.PersistentRoot()
               .CreateChild("AdsController")
               .AddComponent<AdsController>(MakeAdsServices(*sdk, *languages, *data, *audio));
    sdk->InitSdk(data->GetCurrentLevel() <= AdsController::FirstAdLevel - 1);
    ads->InitAdsBanner();
    // The ad network's state for the automation: the banner, and the ad on screen.
    app.dump.Set("ads", [&network = app.ads] {
        return Json{{"banner", network.IsBannerVisible()}, {"showing", network.CurrentAdLabel()}};
    });
}

AnalyticsDispatch& RunLongObjects::Analytics() {
    return *sdk;
}

RunLongObjects::~RunLongObjects() {
    colors.reset();
    access.reset();
    data.reset();
    cloudRecord.reset();
    languages.reset();
    sdk.reset();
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
    services.Analytics = sdk.get();
    services.Data = data.get();
    services.Languages = languages.get();
    services.Audio = audio.get();
    services.Ads = ads;
    services.ShowBanner = [ads = ads] { ads->ShowAdBanner(); };
    services.RequestInterstitial = [ads = ads] { ads->ShowAdInterstitial(false); };
    services.Colors = colors.get();
    services.Device = &app.device;
    services.ReapplyLook = [&engine] { ReapplyScreenLook(engine.ScreenRoot()); };
}

}  // namespace lp
