#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/ServiceCredentials.h"
#include "platform/Analytics.h"
#include "platform/AnalyticsDispatch.h"

namespace lp {

class AdNetwork;
class AnalyticsService;
class AttributionSdk;
class CloudSuite;
class DeviceServices;
class PreferenceStore;
class SocialSdk;
struct PushMessage;

// The platform services the service object starts and speaks to. Null services are skipped.
struct SdkServices {
    AdNetwork* Ads = nullptr;
    SocialSdk* Social = nullptr;
    AttributionSdk* Attribution = nullptr;
    AnalyticsService* Analytics = nullptr;
    CloudSuite* Cloud = nullptr;
    PreferenceStore* Prefs = nullptr;
    DeviceServices* Device = nullptr;
    // The game's time scale (0 while the social SDK covers the game).
    std::function<void(float)> SetTimeScale;
    // The current language's credentials, read once when the services start.
    std::function<ServiceCredentials()> Credentials;
    // The cloud sign-in, run once the cloud suite is up.
    std::function<void()> SignIn;
};

// The game's one service object: starts the platform services in their order, is the thin layer
// over the ad network (show calls, and the callbacks that decide whether a video was watched),
// dispatches every analytics event to the four services and keeps the push-messaging token.
// Reached through `instance`; made once at start-up and kept while screens change.
class SdkManager final : public AnalyticsDispatch {
public:
    static SdkManager* instance;
    static constexpr const char* TokenKey = "Key_fcm_token";
    static constexpr const char* UserIdKey = "Key_fbauth_id";
    static constexpr const char* BannerPlacement = "banner";
    static constexpr const char* ConversionReceiver = "StartUp";

    // Starts the social SDK and reads the stored cloud user id into `uid`.
    explicit SdkManager(SdkServices services);
    ~SdkManager() override;
    SdkManager(const SdkManager&) = delete;
    SdkManager& operator=(const SdkManager&) = delete;

    // Starts the attribution SDK, the second analytics service, the ad network and the cloud
    // suite, in that order, with the current language's credentials. isRemoveAd: no banner is
    // requested (the current level is 15 or lower). Runs once.
    void InitSdk(bool isRemoveAd);

    // Ads. Each reports whether something was shown; without an app key nothing ever is.
    void InitAdSDK();
    // Shows the rewarded video of that placement when one is available, keeping both actions
    // for its close: overEvent when it was watched to its reward, failEvent otherwise.
    bool ShowAdRewardVideo(const std::string& videoId, std::function<void()> overEvent,
                           std::function<void()> failEvent);
    // Shows the interstitial when one is ready (closeEvent runs when it closes); otherwise asks
    // for one.
    bool ShowAdInterstitial(std::function<void()> closeEvent, const std::string& placeName);
    // Displays a loaded banner, or asks for one (which displays itself when it loads).
    bool ShowAdBanner();
    void HideAdBanner();

    // Analytics: adds "uid" (when known) and "afid", then hands the event to the social SDK (once
    // it is up), the second analytics service, the attribution SDK and the cloud analytics (once
    // the cloud runs, with ':' in the name turned into '_').
    void LogEvent(std::string_view eventName);
    void LogEvent(std::string_view eventName, std::string fieldKey, AnalyticsValue fieldVal);
    void LogEvent(std::string_view eventName, AnalyticsFields fields) override;

    // Push messaging: a token is kept in fcmToken and stored at once; a message is only logged.
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const PushMessage& message);

    bool IsCloudRunning() const { return cloudRunning; }
    bool IsAdsReady() const { return adsReady; }

    // The cloud user id ("" until known; the sign-in sets it) and the push token.
    std::string uid;
    std::string fcmToken;
    bool isAdsRemoved = false;

    // Ad network state.
    bool videoIsLoad = false;
    bool isWatchOver = false;
    std::function<void()> RewardOverEvent;
    std::function<void()> RewardFailEvent;
    std::function<void()> InterstitialCloseEvent;
    bool bannerLoad = false;

private:
    void StartSocial();
    void StartAttribution();
    void StartAnalytics();
    void StartCloud();
    void SubscribeAdCallbacks();
    // Wraps a callback so that it does nothing once this object is gone (the platform may still
    // hold it, or have it queued).
    template <typename Action>
    auto Guarded(Action action);

    SdkServices services;
    ServiceCredentials credentials;  // secrets: never logged
    bool started = false;
    bool adsStarted = false;
    bool adsReady = false;
    bool cloudRunning = false;
    std::shared_ptr<SdkManager*> self;
};

// The cloud analytics form of an event name: every ':' becomes '_'.
std::string CloudEventName(std::string_view eventName);

}  // namespace lp
