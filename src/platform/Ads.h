#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lp {

enum class AdUnit { RewardedVideo, Interstitial, Offerwall, Banner };

enum class BannerSize { Standard };
enum class BannerPosition { Bottom, Top };

// What the ad network reports back. Every callback runs on the main thread (posted to the main
// thread queue), never inside the call that caused it. Empty callbacks are skipped.
struct AdCallbacks {
    // Rewarded video.
    std::function<void(bool available)> OnRewardedVideoAvailabilityChanged;
    std::function<void()> OnRewardedVideoOpened;
    std::function<void()> OnRewardedVideoStarted;
    std::function<void()> OnRewardedVideoEnded;
    std::function<void(const std::string& placement)> OnRewardedVideoRewarded;
    std::function<void()> OnRewardedVideoClosed;
    std::function<void(const std::string& placement)> OnRewardedVideoClicked;
    std::function<void(const std::string& error)> OnRewardedVideoShowFailed;

    // Interstitial.
    std::function<void()> OnInterstitialReady;
    std::function<void(const std::string& error)> OnInterstitialLoadFailed;
    std::function<void()> OnInterstitialOpened;
    std::function<void()> OnInterstitialShowSucceeded;
    std::function<void()> OnInterstitialClosed;
    std::function<void()> OnInterstitialClicked;
    std::function<void(const std::string& error)> OnInterstitialShowFailed;

    // Banner.
    std::function<void()> OnBannerLoaded;
    std::function<void(const std::string& error)> OnBannerLoadFailed;
    std::function<void()> OnBannerClicked;
    std::function<void()> OnBannerScreenPresented;
    std::function<void()> OnBannerScreenDismissed;
    std::function<void()> OnBannerLeftApplication;
};

// An ad network: rewarded video, interstitial and banner. Nothing is available for a unit until
// Init has been called for it.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // The app key is a secret of the build: implementations never log it.
    virtual void Init(std::string_view appKey, AdUnit unit) = 0;
    virtual void SetCallbacks(AdCallbacks callbacks) = 0;

    virtual bool IsRewardedVideoAvailable(std::string_view placement) const = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position,
                            std::string_view placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
};

}  // namespace lp
