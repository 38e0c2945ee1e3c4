#include "services/SdkManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Ads.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/ServiceSdks.h"

namespace lp {

SdkManager* SdkManager::instance = nullptr;

std::string CloudEventName(std::string_view eventName) {
    std::string name(eventName);
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

template <typename Action>
auto SdkManager::Guarded(Action action) {
    return [weak = std::weak_ptr<SdkManager*>(self), action](auto&&... args) {
        if (const std::shared_ptr<SdkManager*> live = weak.lock()) {
            action(**live, args...);
        }
    };
}

SdkManager::SdkManager(SdkServices value)
    : services(std::move(value)), self(std::make_shared<SdkManager*>(this)) {
    instance = this;
    StartSocial();
    if (services.Prefs != nullptr) {
        uid = services.Prefs->GetString(UserIdKey, "");
    }
}

SdkManager::~SdkManager() {
    // The platform keeps the callbacks; the guards make them do nothing from now on.
    self.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

void SdkManager::StartSocial() {
    SocialSdk* social = services.Social;
    if (social == nullptr) {
        return;
    }
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    social->Init(
        [social] {
            if (social->IsInitialized()) {
                social->ActivateApp();
            } else {
                LogError("social SDK: failed to initialise");
            }
        },
        Guarded([](SdkManager& sdk, bool gameShown) {
            // The SDK's own screen covers the game: game time stands still until it goes.
            if (sdk.services.SetTimeScale) {
                sdk.services.SetTimeScale(gameShown ? 1.0f : 0.0f);
            }
        }));
}

void SdkManager::InitSdk(bool isRemoveAd) {
    if (started) {
        return;
    }
    started = true;
    isAdsRemoved = isRemoveAd;
    if (services.Credentials) {
        credentials = services.Credentials();
    }
    StartAttribution();
    StartAnalytics();
    InitAdSDK();
    if (CloudSuite* cloud = services.Cloud) {
        cloud->CheckDependencies(Guarded([](SdkManager& sdk, bool available) {
            if (available) {
                sdk.StartCloud();
            } else {
                LogError("cloud services: dependencies unavailable; no cloud features this run");
            }
        }));
    }
}

void SdkManager::StartAttribution() {
    if (services.Device != nullptr) {
        services.Device->SetRunInBackground(true);
    }
    AttributionSdk* attribution = services.Attribution;
    if (attribution == nullptr) {
        return;
    }
    attribution->SetDebugLogging(true);
    attribution->Init(credentials.AttributionKey);
    attribution->SetAppId(credentials.AttributionAppId);
    attribution->RequestConversionData(ConversionReceiver);
}

void SdkManager::StartAnalytics() {
    AnalyticsService* analytics = services.Analytics;
    if (analytics == nullptr) {
        return;
    }
    AnalyticsServiceOptions options;
    options.CrashReporting = true;
    options.Logging = true;
    options.LogLevel = AnalyticsLogLevel::Verbose;
    options.Messaging = true;
    analytics->Start(options, credentials.AnalyticsKey);
    analytics->SetReportLocation(true);
}

void SdkManager::StartCloud() {
    CloudSuite& cloud = *services.Cloud;
    cloud.SetAnalyticsCollection(true);
    cloudRunning = true;
    cloud.SetMessageReceived(Guarded(
        [](SdkManager& sdk, const PushMessage& message) { sdk.OnMessageReceived(message); }));
    cloud.SetTokenReceived(
        Guarded([](SdkManager& sdk, const std::string& token) { sdk.OnTokenReceived(token); }));
    cloud.RequestPushPermission([](bool granted) {
        LogInfo(granted ? "push messaging: permission granted"
                        : "push messaging: permission refused");
    });
    if (services.SignIn) {
        services.SignIn();
    }
}

void SdkManager::OnTokenReceived(const std::string& token) {
    // The token identifies this device to the push service: kept, never logged.
    fcmToken = token;
    if (services.Prefs != nullptr) {
        services.Prefs->SetString(TokenKey, token);
    }
    LogInfo("push messaging: token received");
}

void SdkManager::OnMessageReceived(const PushMessage& message) {
    std::string line = "push messaging: message title \"" + message.Title + "\" body \"" +
                       message.Body + "\" channel \"" + message.ChannelId + "\" from \"" +
                       message.From + "\" link \"" + message.Link + "\"";
    for (const auto& [key, value] : message.Data) {
        line += " " + key + "=\"" + value + "\"";
    }
    LogInfo(line);
}

void SdkManager::InitAdSDK() {
    if (adsStarted) {
        return;
    }
    adsStarted = true;
    if (services.Ads == nullptr || credentials.AdAppKey.empty()) {
        LogInfo("ads: no ad network app key; no ads this run");
        return;
    }
    AdNetwork& network = *services.Ads;
    // Subscribed before the units start, so the availability the start reports is not missed.
    SubscribeAdCallbacks();
    for (const AdUnit unit :
         {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner}) {
        network.Init(credentials.AdAppKey, unit);
    }
    adsReady = true;
    network.LoadInterstitial();
    if (!isAdsRemoved) {
        network.LoadBanner(BannerSize::Standard, BannerPosition::Bottom, BannerPlacement);
    }
}

void SdkManager::SubscribeAdCallbacks() {
    AdCallbacks callbacks;
    callbacks.OnRewardedVideoAvailabilityChanged =
        Guarded([](SdkManager& sdk, bool available) { sdk.videoIsLoad = available; });
    callbacks.OnRewardedVideoOpened = Guarded([](SdkManager& sdk) { sdk.isWatchOver = false; });
    callbacks.OnRewardedVideoEnded = Guarded([](SdkManager& sdk) { sdk.isWatchOver = true; });
    callbacks.OnRewardedVideoRewarded =
        Guarded([](SdkManager& sdk, const std::string&) { sdk.isWatchOver = true; });
    callbacks.OnRewardedVideoClosed = Guarded([](SdkManager& sdk) {
        // A copy: the action may start another video, which replaces the stored ones.
        const std::function<void()> action =
            sdk.isWatchOver ? sdk.RewardOverEvent : sdk.RewardFailEvent;
        if (action) {
            action();
        }
    });
    callbacks.OnInterstitialLoadFailed =
        Guarded([](SdkManager& sdk, const std::string&) { sdk.services.Ads->LoadInterstitial(); });
    callbacks.OnInterstitialClosed = Guarded([](SdkManager& sdk) {
        const std::function<void()> action = sdk.InterstitialCloseEvent;
        if (action) {
            action();
        }
        sdk.services.Ads->LoadInterstitial();
    });
    callbacks.OnBannerLoaded = Guarded([](SdkManager& sdk) {
        sdk.bannerLoad = true;
        sdk.ShowAdBanner();
    });
    callbacks.OnBannerLoadFailed = Guarded([](SdkManager& sdk, const std::string&) {
        sdk.services.Ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, BannerPlacement);
    });
    services.Ads->SetCallbacks(std::move(callbacks));
}

bool SdkManager::ShowAdRewardVideo(const std::string& videoId, std::function<void()> overEvent,
                                   std::function<void()> failEvent) {
    if (!adsReady || !videoIsLoad || !services.Ads->IsRewardedVideoAvailable(videoId)) {
        return false;
    }
    RewardOverEvent = std::move(overEvent);
    RewardFailEvent = std::move(failEvent);
    services.Ads->ShowRewardedVideo(videoId);
    return true;
}

bool SdkManager::ShowAdInterstitial(std::function<void()> closeEvent,
                                    const std::string& placeName) {
    if (!adsReady) {
        return false;
    }
    if (!services.Ads->IsInterstitialReady()) {
        services.Ads->LoadInterstitial();
        return false;
    }
    InterstitialCloseEvent = std::move(closeEvent);
    services.Ads->ShowInterstitial(placeName);
    return true;
}

bool SdkManager::ShowAdBanner() {
    if (!adsReady) {
        return false;
    }
    if (bannerLoad) {
        services.Ads->DisplayBanner();
        return true;
    }
    services.Ads->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, BannerPlacement);
    return false;
}

void SdkManager::HideAdBanner() {
    if (adsReady) {
        services.Ads->HideBanner();
    }
}

void SdkManager::LogEvent(std::string_view eventName) {
    LogEvent(eventName, AnalyticsFields{});
}

void SdkManager::LogEvent(std::string_view eventName, std::string fieldKey,
                          AnalyticsValue fieldVal) {
    AnalyticsFields fields;
    fields.Set(std::move(fieldKey), std::move(fieldVal));
    LogEvent(eventName, std::move(fields));
}

void SdkManager::LogEvent(std::string_view eventName, AnalyticsFields fields) {
    if (!uid.empty()) {
        fields.Set("uid", uid);
    }
    fields.Set("afid",
               services.Attribution != nullptr ? services.Attribution->InstallationId() : "");
    if (services.Social != nullptr && services.Social->IsInitialized()) {
        services.Social->LogAppEvent(eventName, std::nullopt, fields);
    }
    AnalyticsTextMap text;
    text.reserve(fields.Size());
    for (const auto& [key, value] : fields) {
        text.emplace_back(key, AnalyticsValueText(value));
    }
    if (services.Analytics != nullptr) {
        services.Analytics->LogEvent(eventName, text);
    }
    if (services.Attribution != nullptr) {
        services.Attribution->TrackEvent(eventName, text);
    }
    if (cloudRunning) {
        services.Cloud->LogAnalyticsEvent(CloudEventName(eventName), text);
    }
}

}  // namespace lp
