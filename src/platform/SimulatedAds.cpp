/*
 * Plays the part of an ad network with a handful of flags instead of real ads. Requests are
 * logged, checked against the flags, and answered through callbacks posted to the main-thread
 * queue. Rewarded videos and interstitials share one showing state, so only one can be on screen,
 * and it stays there until FinishShowing or CloseEarly ends it. Interstitial and banner loads go
 * through a pending flag that CompletePendingLoads settles, either at once or when SetAvailable
 * turns ads back on. A unit must be initialised before its loads or shows can succeed.
 */
#include "platform/SimulatedAds.h"

#include "platform/Log.h"

namespace lp {

namespace {

const char* UnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::RewardedVideo:
            return "rewarded";
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Offerwall:
            return "offerwall";
        case AdUnit::Banner:
            return "banner";
    }
    return "unknown";
}

std::string WithPlacement(std::string_view line, std::string_view placement) {
    std::string text(line);
    if (!placement.empty()) {
        text += ' ';
        text += placement;
    }
    return text;
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(const std::filesystem::path& dataDir,
                                       MainThreadQueue& queueRef)
    : queue(queueRef) {
    // Without a data folder the log file is never opened, and Record then writes nothing.
    if (dataDir.empty()) {
        return;
    }
    std::error_code code;
    // The error code overload does not throw; a folder that could not be made shows up as the
    // failed open below.
    std::filesystem::create_directories(dataDir, code);
    logPath = dataDir / "ads.log";
    logFile.open(logPath, std::ios::app);
    if (!logFile) {
        LogWarning("cannot open " + logPath.string() + "; ad requests go unrecorded");
    }
}

void SimulatedAdNetwork::Record(std::string_view line) {
    if (logFile.is_open()) {
        logFile << line << '\n';
        // Flushed line by line, so the log can be followed while the program runs.
        logFile.flush();
    }
}

// Callbacks are copied when posted, so replacing them later does not change what was queued.
template <typename Callback, typename... Args>
void SimulatedAdNetwork::Deliver(Callback AdCallbacks::*callback, Args... args) {
    // A callback that was not set is skipped. The arguments are captured by value, so the caller
    // may change or clear its own state right after posting.
    if (const Callback& action = callbacks.*callback) {
        queue.Post([action, args...] { action(args...); });
    }
}

void SimulatedAdNetwork::Init(std::string_view appKey, AdUnit unit) {
    // The key itself is a secret of the build and is not written anywhere.
    if (appKey.empty()) {
        Record(std::string("init ") + UnitName(unit) + " refused (no app key)");
        return;
    }
    // The unit's enum value is the index, so AdUnit values must stay within the array's four
    // slots.
    initialised[static_cast<int>(unit)] = true;
    Record(std::string("init ") + UnitName(unit));
    // Reports the current state straight away, since SetAvailable only posts this callback when
    // the state changes.
    if (unit == AdUnit::RewardedVideo) {
        Deliver(&AdCallbacks::OnRewardedVideoAvailabilityChanged, available);
    }
}

void SimulatedAdNetwork::SetCallbacks(AdCallbacks newCallbacks) {
    callbacks = std::move(newCallbacks);
}

bool SimulatedAdNetwork::IsInitialised(AdUnit unit) const {
    return initialised[static_cast<int>(unit)];
}

bool SimulatedAdNetwork::IsRewardedVideoAvailable(std::string_view) const {
    // The placement plays no part in the answer. A video also counts as unavailable while any ad
    // is on screen, though no availability callback is posted for that.
    return IsInitialised(AdUnit::RewardedVideo) && available && !IsShowing();
}

void SimulatedAdNetwork::ShowRewardedVideo(std::string_view placement) {
    // The request is logged before it is checked, so a refused one leaves two lines: the show and
    // the show-failed.
    Record(WithPlacement("rewarded show", placement));
    if (!IsRewardedVideoAvailable(placement)) {
        Record(WithPlacement("rewarded show-failed", placement));
        Deliver(&AdCallbacks::OnRewardedVideoShowFailed, std::string("no video available"));
        return;
    }
    // Set before the callbacks are posted, so IsShowing is already true when they run.
    showing = Showing::RewardedVideo;
    showingPlacement = placement;
    Deliver(&AdCallbacks::OnRewardedVideoOpened);
    Deliver(&AdCallbacks::OnRewardedVideoStarted);
}

void SimulatedAdNetwork::LoadInterstitial() {
    Record("interstitial load");
    if (!IsInitialised(AdUnit::Interstitial)) {
        Record("interstitial load-failed");
        Deliver(&AdCallbacks::OnInterstitialLoadFailed, std::string("not initialised"));
        return;
    }
    // An interstitial that is already loaded is kept, and no second ready callback is posted.
    if (interstitialReady) {
        return;
    }
    // A flag, not a count: several loads asked for while ads are unavailable end in a single ready
    // callback.
    interstitialLoadPending = true;
    CompletePendingLoads();
}

// A loaded interstitial is held back while ads are unavailable.
bool SimulatedAdNetwork::IsInterstitialReady() const {
    return IsInitialised(AdUnit::Interstitial) && interstitialReady && available;
}

void SimulatedAdNetwork::ShowInterstitial(std::string_view placement) {
    Record(WithPlacement("interstitial show", placement));
    if (!IsInterstitialReady() || IsShowing()) {
        Record(WithPlacement("interstitial show-failed", placement));
        Deliver(&AdCallbacks::OnInterstitialShowFailed, std::string("no interstitial ready"));
        return;
    }
    // Showing uses up the loaded interstitial, so the next show needs another LoadInterstitial.
    interstitialReady = false;
    showing = Showing::Interstitial;
    showingPlacement = placement;
    Deliver(&AdCallbacks::OnInterstitialOpened);
    Deliver(&AdCallbacks::OnInterstitialShowSucceeded);
}

void SimulatedAdNetwork::LoadBanner(BannerSize, BannerPosition position,
                                    std::string_view placement) {
    Record(WithPlacement(position == BannerPosition::Top ? "banner load top" : "banner load bottom",
                         placement));
    if (!IsInitialised(AdUnit::Banner)) {
        Record("banner load-failed");
        Deliver(&AdCallbacks::OnBannerLoadFailed, std::string("not initialised"));
        return;
    }
    // Unlike a repeated interstitial load, a repeated banner load is answered again with the
    // loaded callback.
    if (bannerLoaded) {
        Deliver(&AdCallbacks::OnBannerLoaded);
        return;
    }
    bannerLoadPending = true;
    CompletePendingLoads();
}

void SimulatedAdNetwork::DisplayBanner() {
    // Only the loaded flag counts here, so a banner loaded earlier can still be displayed while
    // ads are unavailable. The failure is logged but no callback is posted.
    if (!bannerLoaded) {
        Record("banner show-failed");
        return;
    }
    Record("banner show");
    bannerVisible = true;
}

void SimulatedAdNetwork::HideBanner() {
    Record("banner hide");
    bannerVisible = false;
}

void SimulatedAdNetwork::DestroyBanner() {
    Record("banner destroy");
    bannerVisible = false;
    bannerLoaded = false;
    // Also drops a load that is still waiting; otherwise the banner would come back as loaded once
    // ads are available again.
    bannerLoadPending = false;
}

// Loads asked for while ads were unavailable wait here rather than failing, so that a caller
// that retries on failure does not spin.
void SimulatedAdNetwork::CompletePendingLoads() {
    if (!available) {
        return;
    }
    if (interstitialLoadPending) {
        // Each flag is cleared as its load completes, so a later call does not announce the same
        // load twice.
        interstitialLoadPending = false;
        interstitialReady = true;
        Record("interstitial ready");
        Deliver(&AdCallbacks::OnInterstitialReady);
    }
    if (bannerLoadPending) {
        bannerLoadPending = false;
        bannerLoaded = true;
        Record("banner loaded");
        Deliver(&AdCallbacks::OnBannerLoaded);
    }
}

void SimulatedAdNetwork::SetAvailable(bool value) {
    Record(value ? "available 1" : "available 0");
    // Setting the same value again is logged but changes nothing and posts nothing.
    if (available == value) {
        return;
    }
    available = value;
    // The availability callback is posted ahead of the results of any waiting loads. An ad already
    // on screen is left open.
    if (IsInitialised(AdUnit::RewardedVideo)) {
        Deliver(&AdCallbacks::OnRewardedVideoAvailabilityChanged, available);
    }
    CompletePendingLoads();
}

bool SimulatedAdNetwork::FinishShowing() {
    switch (showing) {
        case Showing::None:
            Record("finish (nothing on screen)");
            return false;
        case Showing::RewardedVideo:
            Record(WithPlacement("rewarded finish", showingPlacement));
            // Cleared before the callbacks are posted, so a handler for the closed ad can already
            // ask for the next one.
            showing = Showing::None;
            Deliver(&AdCallbacks::OnRewardedVideoEnded);
            // The placement is copied into the posted call, so clearing it below does not affect
            // the reward.
            Deliver(&AdCallbacks::OnRewardedVideoRewarded, showingPlacement);
            Deliver(&AdCallbacks::OnRewardedVideoClosed);
            break;
        case Showing::Interstitial:
            Record(WithPlacement("interstitial finish", showingPlacement));
            showing = Showing::None;
            Deliver(&AdCallbacks::OnInterstitialClosed);
            break;
    }
    showingPlacement.clear();
    return true;
}

bool SimulatedAdNetwork::CloseEarly() {
    switch (showing) {
        case Showing::None:
            Record("close (nothing on screen)");
            return false;
        case Showing::RewardedVideo:
            Record(WithPlacement("rewarded close", showingPlacement));
            showing = Showing::None;
            // Only the closed callback is posted. Without the ended and rewarded ones that
            // FinishShowing posts, the caller can tell that no reward is due.
            Deliver(&AdCallbacks::OnRewardedVideoClosed);
            break;
        case Showing::Interstitial:
            Record(WithPlacement("interstitial close", showingPlacement));
            showing = Showing::None;
            Deliver(&AdCallbacks::OnInterstitialClosed);
            break;
    }
    showingPlacement.clear();
    return true;
}

std::string SimulatedAdNetwork::CurrentAdLabel() const {
    switch (showing) {
        case Showing::None:
            return "";
        case Showing::RewardedVideo:
            return WithPlacement("Rewarded video:", showingPlacement);
        case Showing::Interstitial:
            return WithPlacement("Interstitial:", showingPlacement);
    }
    return "";
}

}  // namespace lp
