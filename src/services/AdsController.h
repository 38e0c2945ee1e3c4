#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace lp {

class AdNetwork;

// The rewarded-video placements by number.
enum class RewardVideoKind : int {
    ShopReturn = 0,
    NoDrops = 1,
    FreeCoins = 2,
    LevelFinish = 3,
    LevelGift = 4,
    GetTheme = 5,
    DayReward = 6,
};

// The placement name handed to the ad network ("freecoins", "levelbox", ...); "" for a value
// outside the table.
std::string_view RewardVideoPlacement(RewardVideoKind kind);

class SdkManager;

// What the ad rules need from the rest of the game. Empty entries are skipped.
struct AdsServices {
    SdkManager* Sdk = nullptr;              // null: no ads at all this run
    std::function<int32_t()> CurrentLevel;  // the state store's current level number
    std::function<void(float)> SetMusicVolume;
    std::function<void(std::string_view)> ShowTips;  // the current screen's tip
    std::function<std::string()> NoVideoText;        // the language's Game_NoVideo text
};

// The game's ad rules: which placement a rewarded video uses, whether an interstitial may be
// shown (from level 16 on, at most one a minute of game time for the level-end requests), and
// when the banner shows (only in a run started at level 16 or later). The ad network itself is
// behind SdkManager. Run-long, on a node of its own so that the cooldown advances every frame
// (game time, so it stands still while the game is paused); reached through `instance`.
class AdsController : public Component {
public:
    static AdsController* instance;
    static constexpr int32_t FirstAdLevel = 16;
    static constexpr float CooldownSeconds = 60.0f;
    static constexpr const char* InterstitialPlacement = "chaping";

    explicit AdsController(AdsServices services);
    ~AdsController() override;
    AdsController(const AdsController&) = delete;
    AdsController& operator=(const AdsController&) = delete;

    // Shows a rewarded video of that placement. overEvent runs when it was watched to its
    // reward, failEvent when it closed early; the music is muted while it shows and back at
    // full volume before either runs. When no video is available the tip shows the no-video
    // text and neither runs.
    void ShowAdRewardVideo(RewardVideoKind kind, std::function<void()> overEvent,
                           std::function<void()> failEvent = {});
    // Shows an interstitial when the current level is 16 or more and, with isCD, no cooldown is
    // running; a shown one (re)starts the cooldown. Nothing ready: a new one is requested and
    // nothing else happens.
    void ShowAdInterstitial(bool isCD);

    // Once, after the services have started: below level 16 the banner is hidden, otherwise it
    // is displayed (or loaded, and displayed when it arrives).
    void InitAdsBanner();
    // When a screen starts: hides the banner below level 16, else leaves it as it is.
    void ShowAdBanner();
    void HideAdBanner();

    void Awake() override;
    void Update(float dt) override;

    bool levelCD = false;
    float levelFrame = 0.0f;
    bool initBanner = false;

private:
    int32_t CurrentLevel() const;
    void SetMusicVolume(float value) const;

    AdsServices services;
};

}  // namespace lp
