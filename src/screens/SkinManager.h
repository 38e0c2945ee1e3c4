#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Node.h"
#include "screens/SkinInfo.h"

namespace lp {

class AlphaGroup;
class ImageView;
class Label;
class SkinPanel;

// One tile of the theme panel: its icon, its state mark (lock or check), the price area with
// the level, coin or video label, and the unlock animations. Tapping it chooses the tile when it
// is unlocked, or unlocks it by video or coins, or explains that a later level unlocks it.
//
// Elements below the tile (the "Themes/SkinTile" template): "IconImage", "SateImage" (Images),
// "UnlockPart" with the Labels "LevelText", "GoldText", "VideoText", "UnlockEffect", and
// "MoveCoinPart" (AlphaGroup) with the Label "MoveCoinText".
class SkinManager : public Component {
public:
    static constexpr float UnlockScaleSeconds = 0.3f;
    static constexpr float MoveCoinRise = 70.0f;

    int32_t SkinId = 0;
    ImageView* IconImage = nullptr;
    ImageView* SateImage = nullptr;
    NodeRef UnlockPart;
    Label* LevelText = nullptr;
    Label* GoldText = nullptr;
    Label* VideoText = nullptr;
    NodeRef UnlockEffect;
    Label* MoveCoinText = nullptr;
    NodeRef MoveCoinPart;
    AlphaGroup* MoveCoinAlpha = nullptr;

    SkinInfo currentInfo;
    int partindex = 0;
    bool isUnlock = false;
    bool isFirstUnlock = false;

    SkinManager(SkinPanel& panel, int32_t skinId);

    // Draws the tile from the theme state: lock and price, or the check mark while in use; a
    // tile that the current level unlocks is unlocked here.
    void InitSkinInfo();
    void OnSkinButtonClick();
    // Chooses the tile (ColorManager::ChooseSkin).
    void SetSkinDataInfo();

    void Awake() override;

private:
    void OnVideoWatched();
    void PayWithCoins();
    void ShowCoinRise();

    SkinPanel& panel;
};

}  // namespace lp
