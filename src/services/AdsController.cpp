/*
 * Applies the game's rules for showing ads and passes permitted requests to SdkManager. A video or
 * interstitial that is shown mutes the music, and its callback restores the volume. A shown
 * interstitial also starts a cooldown, which Update counts down. Banner calls from screens do
 * nothing until InitAdsBanner has run.
 */
#include "services/AdsController.h"

#include <memory>

#include "platform/Component.h"
#include "platform/Node.h"
#include "services/SdkManager.h"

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
    // Only the registered controller clears the pointer, so destroying a second one leaves the
    // first reachable.
    if (instance == this) {
        instance = nullptr;
    }
}

int32_t AdsController::CurrentLevel() const {
    // Without a level source this is 0, below FirstAdLevel, so interstitials and the banner stay
    // off.
    return services.CurrentLevel ? services.CurrentLevel() : 0;
}

void AdsController::SetMusicVolume(float value) const {
    if (services.SetMusicVolume) {
        services.SetMusicVolume(value);
    }
}

void AdsController::Awake() {
    // The first controller to wake keeps the place until it is destroyed.
    if (instance == nullptr) {
        instance = this;
    }
}

void AdsController::ShowAdRewardVideo(RewardVideoKind kind, std::function<void()> overEvent,
                                      std::function<void()> failEvent) {
    const std::string placement(RewardVideoPlacement(kind));
    // The callbacks may outlive the controller. In that case the volume step is skipped, but the
    // caller's action still runs.
    const WeakRef<AdsController> self(*this);
    const auto wrap = [self](std::function<void()> action) {
        // The volume is restored before the action, so a sound setting made by the action is not
        // overwritten.
        return [self, action = std::move(action)] {
            if (AdsController* ads = self.Get()) {
                ads->SetMusicVolume(1.0f);
            }
            if (action) {
                action();
            }
        };
    };
    const bool shown = services.Sdk != nullptr &&
                       services.Sdk->ShowAdRewardVideo(placement, wrap(std::move(overEvent)),
                                                       wrap(std::move(failEvent)));
    // Muting waits for a positive answer: a refused request runs no callback that would bring the
    // music back.
    if (shown) {
        SetMusicVolume(0.0f);
        return;
    }
    if (services.ShowTips && services.NoVideoText) {
        services.ShowTips(services.NoVideoText());
    }
}

void AdsController::ShowAdInterstitial(bool isCD) {
    if (CurrentLevel() < FirstAdLevel) {
        return;
    }
    // With isCD false a running cooldown is ignored, but the level limit above still applies.
    if (levelCD && isCD) {
        return;
    }
    if (services.Sdk == nullptr) {
        return;
    }
    const WeakRef<AdsController> self(*this);
    const bool shown = services.Sdk->ShowAdInterstitial(
        [self] {
            if (AdsController* ads = self.Get()) {
                ads->SetMusicVolume(1.0f);
            }
        },
        InterstitialPlacement);
    if (shown) {
        // Every shown interstitial starts the full minute again, also one the leave check showed
        // while the cooldown was running.
        levelCD = true;
        levelFrame = 0.0f;
        SetMusicVolume(0.0f);
    }
}

void AdsController::InitAdsBanner() {
    // Set even when there is no SDK or the level is too low: it records that the start-up step
    // ran, not that a banner is visible.
    initBanner = true;
    if (services.Sdk == nullptr) {
        return;
    }
    if (CurrentLevel() < FirstAdLevel) {
        services.Sdk->HideAdBanner();
    } else {
        services.Sdk->ShowAdBanner();
    }
}

void AdsController::ShowAdBanner() {
    if (!initBanner || services.Sdk == nullptr) {
        return;
    }
    if (CurrentLevel() < FirstAdLevel) {
        services.Sdk->HideAdBanner();
    }
}

void AdsController::HideAdBanner() {
    if (services.Sdk != nullptr) {
        services.Sdk->HideAdBanner();
    }
}

void AdsController::Update(float dt) {
    if (!levelCD) {
        return;
    }
    levelFrame += dt;
    if (levelFrame >= CooldownSeconds) {
        // Time beyond the 60 seconds is dropped, so the next cooldown counts from zero.
        levelFrame = 0.0f;
        levelCD = false;
    }
}

}  // namespace lp
