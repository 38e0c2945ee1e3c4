#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/Ads.h"
#include "platform/MainThreadQueue.h"

namespace lp {

// The ad network of this build. Ads are "available" by default; an ad on screen stays open
// until FinishShowing() (watched to the end) or CloseEarly(). While ads are unavailable,
// interstitial and banner loads wait and complete once ads are available again. Every request
// and outcome is appended to <data>/ads.log, one a line ("rewarded show bonus").
class SimulatedAdNetwork final : public AdNetwork {
public:
    SimulatedAdNetwork(const std::filesystem::path& dataDir, MainThreadQueue& queue);

    void Init(std::string_view appKey, AdUnit unit) override;
    void SetCallbacks(AdCallbacks callbacks) override;

    bool IsRewardedVideoAvailable(std::string_view placement) const override;
    void ShowRewardedVideo(std::string_view placement) override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(std::string_view placement) override;

    void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    // Script and window controls.
    void SetAvailable(bool available);
    bool IsAvailable() const { return available; }
    // The ad on screen was watched to its end: a rewarded video grants its reward, then closes.
    // Returns false when no ad is on screen.
    bool FinishShowing();
    // The player closed the ad on screen before its end: no reward. False when none is on screen.
    bool CloseEarly();

    // For the app's full-screen stand-in.
    bool IsShowing() const { return showing != Showing::None; }
    // "Rewarded video: bonus", "Interstitial: pause", or "" when nothing is on screen.
    std::string CurrentAdLabel() const;
    bool IsBannerVisible() const { return bannerVisible; }
    bool IsInitialised(AdUnit unit) const;

private:
    enum class Showing { None, RewardedVideo, Interstitial };

    void Record(std::string_view line);
    template <typename Callback, typename... Args>
    void Deliver(Callback AdCallbacks::*callback, Args... args);
    void CompletePendingLoads();

    MainThreadQueue& queue;
    std::ofstream logFile;
    std::filesystem::path logPath;
    AdCallbacks callbacks;
    bool initialised[4] = {};
    bool available = true;
    Showing showing = Showing::None;
    std::string showingPlacement;
    bool interstitialReady = false;
    bool interstitialLoadPending = false;
    bool bannerLoaded = false;
    bool bannerLoadPending = false;
    bool bannerVisible = false;
};

}  // namespace lp
