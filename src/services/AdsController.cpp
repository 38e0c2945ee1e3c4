#include "services/AdsController.h"

#include <memory>

#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SimulatedAds.h"

namespace lp {

AdsController* AdsController::instance = nullptr;

std::string_view RewardVideoPlacement(RewardVideoKind kind) {
    switch (kind) {
        case RewardVideoKind::ShopReturn:
            return "shopback";
        case RewardVideoKind::NoDrops:
            return "props";
        case RewardVideoKind::FreeCoins:
            return "freecoins";
        case RewardVideoKind::LevelFinish:
            return "passlevel";
        case RewardVideoKind::LevelGift:
            return "levelbox";
        case RewardVideoKind::GetTheme:
            return "themevideo";
        case RewardVideoKind::DayReward:
            return "ma_reward";
    }
    return "";
}

AdsController::AdsController(AdsServices value) : services(std::move(value)) {}

AdsController::~AdsController() {
    if (instance == this) {
        instance = nullptr;
    }
}

bool AdsController::Usable() const {
    return services.Network != nullptr && !services.AppKey.empty();
}

void AdsController::SetMusicVolume(float value) const {
    if (services.SetMusicVolume) {
        services.SetMusicVolume(value);
    }
}

void AdsController::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
    InitAdSDK();
}

void AdsController::InitAdSDK() {
    if (initialised) {
        return;
    }
    initialised = true;
    if (!Usable()) {
        LogInfo("ads: no ad network app key; no ads this run");
        return;
    }
    AdNetwork& network = *services.Network;
    // The callbacks run on the main thread; the controller outlives the network's use of them
    // only while its node lives, so each checks the instance first.
    const WeakRef<AdsController> self(*this);
    AdCallbacks callbacks;
    callbacks.OnRewardedVideoAvailabilityChanged = [self](bool available) {
        if (AdsController* ads = self.Get()) {
            ads->videoIsLoad = available;
        }
    };
    callbacks.OnRewardedVideoOpened = [self] {
        if (AdsController* ads = self.Get()) {
            ads->isWatchOver = false;
        }
    };
    callbacks.OnRewardedVideoEnded = [self] {
        if (AdsController* ads = self.Get()) {
            ads->isWatchOver = true;
        }
    };
    callbacks.OnRewardedVideoRewarded = [self](const std::string&) {
        if (AdsController* ads = self.Get()) {
            ads->isWatchOver = true;
        }
    };
    callbacks.OnRewardedVideoClosed = [self] {
        AdsController* ads = self.Get();
        if (ads == nullptr) {
            return;
        }
        // Copies: the action may start another video, which replaces the stored ones.
        const std::function<void()> action =
            ads->isWatchOver ? ads->RewardOverEvent : ads->RewardFailEvent;
        if (action) {
            action();
        }
    };
    callbacks.OnInterstitialLoadFailed = [self](const std::string&) {
        AdsController* ads = self.Get();
        if (ads != nullptr && ads->Usable()) {
            ads->services.Network->LoadInterstitial();
        }
    };
    callbacks.OnInterstitialClosed = [self] {
        AdsController* ads = self.Get();
        if (ads == nullptr) {
            return;
        }
        const std::function<void()> action = ads->InterstitialCloseEvent;
        if (action) {
            action();
        }
        ads->services.Network->LoadInterstitial();
    };
    // Subscribed before the units start: the first availability report follows the start.
    network.SetCallbacks(std::move(callbacks));
    network.Init(services.AppKey, AdUnit::RewardedVideo);
    network.Init(services.AppKey, AdUnit::Interstitial);
    network.LoadInterstitial();
}

void AdsController::ShowAdRewardVideo(RewardVideoKind kind, std::function<void()> overEvent,
                                      std::function<void()> failEvent) {
    const std::string placement(RewardVideoPlacement(kind));
    const auto wrap = [this](std::function<void()> action) {
        return [this, action = std::move(action)] {
            SetMusicVolume(1.0f);
            if (action) {
                action();
            }
        };
    };
    const bool shown =
        Usable() && videoIsLoad && services.Network->IsRewardedVideoAvailable(placement);
    if (!shown) {
        if (services.ShowTips && services.NoVideoText) {
            services.ShowTips(services.NoVideoText());
        }
        return;
    }
    RewardOverEvent = wrap(std::move(overEvent));
    RewardFailEvent = wrap(std::move(failEvent));
    services.Network->ShowRewardedVideo(placement);
    SetMusicVolume(0.0f);
}

void AdsController::ShowAdInterstitial(bool isCD) {
    const int32_t level = services.CurrentLevel ? services.CurrentLevel() : 0;
    if (level < FirstAdLevel) {
        return;
    }
    if (levelCD && isCD) {
        return;
    }
    if (!Usable()) {
        return;
    }
    AdNetwork& network = *services.Network;
    if (!network.IsInterstitialReady()) {
        network.LoadInterstitial();
        return;
    }
    InterstitialCloseEvent = [this] { SetMusicVolume(1.0f); };
    network.ShowInterstitial(InterstitialPlacement);
    levelCD = true;
    SetMusicVolume(0.0f);
}

void AdsController::Update(float dt) {
    if (!levelCD) {
        return;
    }
    levelFrame += dt;
    if (levelFrame >= CooldownSeconds) {
        levelFrame = 0.0f;
        levelCD = false;
    }
}

}  // namespace lp
