/*
 * Runs one tile of the theme panel: it shows whether the theme is locked, unlocked or in use, and
 * a click either chooses the theme or starts the way to unlock it. The colour manager holds the
 * lasting state, and InitSkinInfo copies it into the tile. After a video or a coin payment the
 * state is changed first, then an animation plays, and at its end the panel is asked to refresh
 * the row. The isFirstUnlock flag carries the news of a fresh unlock over to that refresh, which
 * then brings in the check mark with a glow.
 */
#include "screens/SkinManager.h"

#include <string>

#include "data/DataManager.h"
#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PreferenceStore.h"
#include "platform/SpriteRegistry.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/HeadManager.h"
#include "screens/PanelSupport.h"
#include "screens/SceneServices.h"
#include "screens/ScreenMotion.h"
#include "screens/SkinPanel.h"
#include "services/AdsController.h"

namespace lp {

namespace {

TweenManager& Tweens(const Node& node) {
    return node.GetEngine().Tweens();
}

}  // namespace

SkinManager::SkinManager(SkinPanel& owner, int32_t skinId) : SkinId(skinId), panel(owner) {}

void SkinManager::Awake() {
    Node& root = GetNode();
    IconImage = &Bind<ImageView>(root, "IconImage");
    SateImage = &Bind<ImageView>(root, "SateImage");
    UnlockPart = &Bind(root, "UnlockPart");
    LevelText = &Bind<Label>(root, "LevelText");
    GoldText = &Bind<Label>(root, "GoldText");
    VideoText = &Bind<Label>(root, "VideoText");
    UnlockEffect = &Bind(root, "UnlockEffect");
    MoveCoinText = &Bind<Label>(root, "MoveCoinText");
    MoveCoinPart = &Bind(root, "MoveCoinPart");
    // The same node as above, bound a second time for its alpha: the node is moved while the group
    // is faded.
    MoveCoinAlpha = &Bind<AlphaGroup>(root, "MoveCoinPart");
    Button* button = root.GetComponent<Button>();
    // The tile's template may already have a button; one is added just when it is missing.
    if (button == nullptr) {
        button = &root.AddComponent<Button>();
    }
    button->AddListener([this] { OnSkinButtonClick(); });
}

// Can be called again at any time after Awake: it hides the leftovers of earlier animations and
// reads the theme's record and lock state anew.
void SkinManager::InitSkinInfo() {
    ColorManager& colors = ColorManager::Current();
    partindex = SkinPartIndex(SkinId);
    UnlockEffect->SetActive(false);
    MoveCoinPart->SetActive(false);
    currentInfo = colors.GetSkinInfo(SkinId);
    // An unknown sprite name leaves the tile's present picture in place.
    if (const Sprite* icon = SpriteRegistry::Instance().Find(currentInfo.SkinSprite)) {
        IconImage->SetSprite(*icon);
    }
    isUnlock = colors.GetSkinIsUnlock(SkinId);
    Node& state = SateImage->GetNode();
    if (isUnlock) {
        UnlockPart->SetActive(false);
        const int32_t chosen = colors.GetCurrentSkinId();
        // With a group theme chosen, such as 301, just that tile counts as in use, even if its
        // background also has a tile. With a single theme chosen, the current background and
        // effect both count: if 102 is chosen and the current effect is 203, tiles 102 and 203 are
        // both marked.
        const bool inUse =
            SkinId == chosen || (chosen <= 299 && (SkinId == colors.GetCurrentBgId() ||
                                                   SkinId == colors.GetCurrentEffectId()));
        if (!inUse) {
            state.SetActive(false);
            return;
        }
        SateImage->SetSprite(panel.CheckedSprites);
        if (!isFirstUnlock) {
            state.SetActive(true);
            return;
        }
        // Just unlocked: the check mark and the glow come in once the tile has settled.
        isFirstUnlock = false;
        // The flag is already cleared, so a refresh during the wait shows the plain check mark and
        // does not start this again. For a tile already at scale 1 the tween acts purely as a
        // timer.
        state.SetActive(false);
        const NodeRef self(GetNode());
        Tweens(GetNode()).ScaleTo(GetNode(), 1.0f, UnlockScaleSeconds).OnComplete([this, self] {
            // The tile may be gone when the tween ends, so the node is tested before any member is
            // used.
            if (!self) {
                return;
            }
            UnlockEffect->SetActive(true);
            // ShowCoinRise fades this image to alpha 0, so it has to be made opaque again before
            // the check mark can be seen.
            SateImage->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
            SateImage->SetSprite(panel.CheckedSprites);
            SateImage->GetNode().SetActive(true);
        });
        return;
    }
    // All three texts are hidden first, so the tile never shows the condition of another unlock
    // type.
    LevelText->GetNode().SetActive(false);
    GoldText->GetNode().SetActive(false);
    VideoText->GetNode().SetActive(false);
    UnlockPart->SetActive(true);
    switch (static_cast<SkinUnlockType>(currentInfo.UnlockType)) {
        case SkinUnlockType::Videos:
            VideoText->SetText(std::to_string(colors.GetSkinVideoNum(SkinId)) + "/" +
                               std::to_string(currentInfo.UnlockNumber));
            VideoText->GetNode().SetActive(true);
            break;
        case SkinUnlockType::Coins:
            GoldText->SetText(std::to_string(currentInfo.UnlockNumber));
            GoldText->GetNode().SetActive(true);
            break;
        case SkinUnlockType::Level:
            // Reaching the level is enough: with an unlock number of 20, level 19 still shows the
            // lock and level 20 unlocks. The second pass relies on the manager now reporting the
            // theme as unlocked, which takes it into the branch above and ends the recursion.
            // isFirstUnlock is not set here, so there is no glow.
            if (colors.CurrentLevelNumber() >= currentInfo.UnlockNumber) {
                colors.SetSkinUnlocked(SkinId);
                InitSkinInfo();
                return;
            }
            LevelText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Game_Level) +
                               " " + std::to_string(currentInfo.UnlockNumber));
            LevelText->GetNode().SetActive(true);
            break;
        // An unknown type keeps the lock picture without a condition text.
        default:
            break;
    }
    SateImage->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    SateImage->SetSprite(panel.LockSprites);
    state.SetActive(true);
}

void SkinManager::SetSkinDataInfo() {
    ColorManager::Current().ChooseSkin(currentInfo);
}

void SkinManager::OnSkinButtonClick() {
    if (isUnlock) {
        SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
        SetSkinDataInfo();
        // The whole panel is refreshed, not just this tile, because the choice also takes the
        // check mark off another one.
        panel.InitSkinPanelInfo(false, partindex);
        return;
    }
    switch (static_cast<SkinUnlockType>(currentInfo.UnlockType)) {
        case SkinUnlockType::Videos: {
            AdsController* ads = SceneServices::Of(GetNode()).Ads;
            if (ads == nullptr) {
                return;
            }
            // The video can end after the panel is gone, so the callback holds a weak reference
            // and does nothing without the tile.
            const WeakRef<SkinManager> self(*this);
            ads->ShowAdRewardVideo(RewardVideoKind::GetTheme, [self] {
                if (SkinManager* tile = self.Get()) {
                    tile->OnVideoWatched();
                }
            });
            break;
        }
        case SkinUnlockType::Coins:
            PayWithCoins();
            break;
        case SkinUnlockType::Level:
            panel.ShowThemeTipsObject(GetNode(), CurrentText(SceneServices::Of(GetNode()),
                                                             &AllTextData::Skin_LevelUnlockTips));
            break;
        default:
            break;
    }
}

void SkinManager::OnVideoWatched() {
    ColorManager& colors = ColorManager::Current();
    bool unlocked = false;
    {
        // The new count, the unlock and the choice are grouped in one change and committed
        // together. BeginChange may give none, hence the test before Commit. The block ends the
        // change before anything is logged or animated.
        auto change = ColorManager::Current().BeginChange();
        colors.AddSkinVideoNum(SkinId);
        // With 3 videos needed, going from 1 to 2 just counts, and going from 2 to 3 unlocks and
        // chooses the theme at once.
        if (colors.GetSkinVideoNum(SkinId) >= currentInfo.UnlockNumber) {
            unlocked = true;
            isFirstUnlock = true;
            colors.SetSkinUnlocked(SkinId);
            SetSkinDataInfo();
        }
        if (change) {
            change->Commit();
        }
    }
    if (unlocked) {
        SceneServices::Of(GetNode()).LogEvent("theme:purchase:success",
                                              AnalyticsFields{{"icon", int64_t{SkinId}}});
    }
    const std::string count = std::to_string(colors.GetSkinVideoNum(SkinId)) + "/" +
                              std::to_string(currentInfo.UnlockNumber);
    const NodeRef self(GetNode());
    const int row = partindex;
    SkinPanel* owner = &panel;
    // The steps last 0.2 + 0.35 + 0.25 + 0.15 + 0.15 = 1.1 seconds; the third, from 1.3 to 1.3, is
    // a hold. The refresh waits for the end because it replaces the counter with the unlocked
    // look.
    PlayScaleSteps(VideoText->GetNode(),
                   {{0.9f, 0.2f, Ease::InQuad},
                    {1.3f, 0.35f, Ease::OutCirc},
                    {1.3f, 0.25f},
                    {0.9f, 0.15f, Ease::OutCirc},
                    {1.0f, 0.15f, Ease::InOutQuad}},
                   [self, owner, row, unlocked] {
                       if (self && unlocked) {
                           owner->InitSkinPanelInfo(false, row);
                       }
                   });
    // Serves as a 0.45 second timer: the new count appears while the text is still growing,
    // between 0.2 and 0.55 seconds.
    Tweens(GetNode()).ScaleTo(GetNode(), 1.0f, 0.45f).OnComplete([this, self, count] {
        if (self) {
            VideoText->SetText(count);
        }
    });
}

void SkinManager::PayWithCoins() {
    DataManager* data = SceneServices::Of(GetNode()).Data;
    if (data == nullptr) {
        return;
    }
    {
        // Taking the coins, unlocking and choosing belong to one change, committed last, so they
        // are kept together. The change is dropped before the store opens, which keeps the store's
        // own work out of it.
        auto change = ColorManager::Current().BeginChange();
        if (!data->MinusCoinCount(currentInfo.UnlockNumber)) {
            // Too few coins: nothing changes, and the store (the free-coin offer) opens.
            change.reset();
            if (HeadManager::instance != nullptr) {
                HeadManager::instance->OnCoinButtonClick(false);
            }
            return;
        }
        // Set before the refresh that ShowCoinRise asks for, so that pass brings in the glow.
        isFirstUnlock = true;
        ColorManager::Current().SetSkinUnlocked(SkinId);
        SetSkinDataInfo();
        if (change) {
            change->Commit();
        }
    }
    SceneServices::Of(GetNode()).LogEvent("theme:purchase:success",
                                          AnalyticsFields{{"bg", int64_t{SkinId}}});
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    if (HeadManager::instance != nullptr) {
        HeadManager::instance->RefreshCoinDoveText();
    }
    ShowCoinRise();
}

void SkinManager::ShowCoinRise() {
    MoveCoinText->SetText("-" + std::to_string(currentInfo.UnlockNumber));
    Node& part = *MoveCoinPart;
    // Remembered because the rise moves the node; it is put back at the end so the next rise
    // starts from the same place.
    const Vec2 home = part.localPosition;
    part.SetActive(true);
    MoveCoinAlpha->SetAlpha(0.0f);
    const NodeRef partRef(part);
    AlphaGroup* alpha = MoveCoinAlpha;
    // The price fades in and out as it rises.
    TweenSequence blink;
    // The two fades take 0.15 + 0.55 = 0.7 seconds, as long as the rise below, so the price
    // vanishes just as it arrives. Change the times together.
    blink
        .Append(part,
                [alpha](TweenManager& t, Node&) -> Tween& {
                    return FadeTo(t, *alpha, 1.0f, 0.15f).SetEase(Ease::InOutQuad);
                })
        .Append(part, [alpha](TweenManager& t, Node&) -> Tween& {
            return FadeTo(t, *alpha, 0.0f, 0.55f).SetEase(Ease::InCirc);
        });
    std::move(blink).Play(Tweens(part), part);
    const int row = partindex;
    SkinPanel* owner = &panel;
    Tweens(part)
        .LocalMoveTo(part, home + Vec2{0.0f, MoveCoinRise}, 0.7f)
        .SetEase(Ease::OutCirc)
        .OnComplete([partRef, home, owner, row] {
            if (!partRef) {
                return;
            }
            partRef->localPosition = home;
            owner->InitSkinPanelInfo(false, row);
        });
    // The lock starts to fade at 0.6 seconds, when the price has almost finished rising.
    FadeTo(*SateImage, 0.0f, 0.39f).SetDelay(0.6f);
}

}  // namespace lp
