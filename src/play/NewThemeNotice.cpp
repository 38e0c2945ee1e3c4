/*
 * Plays the new-theme announcement as a chain of animations, where the end of one stage starts the
 * next: the icon pulses, the tip shrinks away, the icon flies off, and then the caller's
 * continuation runs. The continuation is moved from stage to stage, so it runs at most once. The
 * callbacks hold node references and test them again, so a screen that goes away midway ends the
 * chain without running it. The Entry hold on board input, taken first, is still in place when the
 * chain ends.
 */
#include "play/NewThemeNotice.h"

#include <utility>

#include "board/GridController.h"
#include "data/LanguageManager.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "play/GameController.h"
#include "play/RewardSupport.h"
#include "screens/ColorManager.h"
#include "screens/SceneServices.h"
#include "screens/ScreenMotion.h"

namespace lp {

namespace {

std::string NoticeText(const SceneServices& services) {
    const LanguageManager* languages = services.Languages;
    if (languages == nullptr || languages->CountryData == nullptr) {
        return {};
    }
    return languages->CountryData->TextData.Skin_GetThemeTips;
}

// The icon's flight to the theme button, and the end of the notice.
void FlyToThemeButton(NodeRef gameNode, std::function<void()> then) {
    GameController* game = gameNode ? gameNode->GetComponent<GameController>() : nullptr;
    if (game == nullptr) {
        return;
    }
    game->ThemeEffect->SetActive(false);
    game->ThemeImageRotate();
    Node& image = game->ThemeImage->GetNode();
    TweenManager& tweens = image.GetEngine().Tweens();
    tweens.ScaleTo(image, 0.2f, 1.0f);
    // Without a theme button the target is the icon's own position, so the icon shrinks in place
    // and the completion below still carries the entry on.
    const Vec2 target =
        game->ThemeButton ? game->ThemeButton->WorldPosition() : image.WorldPosition();
    // Scaling and moving both take one second, so this single completion marks the end of both.
    tweens.MoveTo(image, target, 1.0f).OnComplete([gameNode, then = std::move(then)] {
        GameController* g = gameNode ? gameNode->GetComponent<GameController>() : nullptr;
        if (g == nullptr) {
            return;
        }
        // Board input stays off: the letters are still to fly in, and the entry's last stage
        // switches it on once they are in place.
        g->ThemePanel->SetActive(false);
        const SceneServices& services = SceneServices::Of(g->GetNode());
        if (services.InitHeadManager) {
            services.InitHeadManager(*g);
        }
        if (then) {
            then();
        }
    });
}

}  // namespace

void ShowNewThemeNotice(GameController& game, const Sprite& icon, std::function<void()> then) {
    // Part of the level entry: the entry's last stage gives the board its input.
    reward::HoldBoardInput(BoardInputReason::Entry);
    ColorManager& colors = ColorManager::Current();
    colors.SetSkinButtonTipsShow(true);
    Node& image = game.ThemeImage->GetNode();
    game.ThemeImage->SetSprite(icon);
    // An empty icon has no size to take over, so the image keeps the one it had.
    if (icon) {
        game.ThemeImage->SetNativeSize();
    }
    // An earlier flight leaves the icon at scale 0.2, so a repeated notice must start from full
    // size again.
    image.scale = Vec2{1.0f, 1.0f};
    image.rotation = 0.0f;
    game.ThemeTipsText->SetText(NoticeText(SceneServices::Of(game.GetNode())));
    game.ThemeTips->scale = Vec2{0.0f, 0.0f};
    game.ThemeEffect->SetActive(true);
    game.ThemePanel->SetActive(true);
    if (DumpSources* dump = SceneServices::Of(game.GetNode()).Dump) {
        // Copied now, so the dump keeps reporting the announced id even if a later theme replaces
        // it in the colour manager.
        const int32_t shown = colors.LastNewThemeId();
        NodeRef panel(*game.ThemePanel);
        dump->Set(
            "themeNotice",
            [panel, shown]() -> Json {
                if (!panel || !panel->ActiveInHierarchy()) {
                    return nullptr;
                }
                return shown;
            },
            game.ThemePanel);
    }
    game.GetEngine().Tweens().ScaleTo(*game.ThemeTips, 1.0f, 0.5f);
    const NodeRef gameNode(game.GetNode());
    const NodeRef tips(*game.ThemeTips);
    // The last step goes from 1.0 to 1.0 and only holds the icon for 0.8 seconds. The steps total
    // 0.4 + 0.2 + 0.8 = 1.4 seconds, well past the tip's 0.5 second growth, so the tip is at full
    // size before it shrinks.
    PlayScaleSteps(image, {{1.1f, 0.4f}, {1.0f, 0.2f}, {1.0f, 0.8f}},
                   [gameNode, tips, then = std::move(then)]() mutable {
                       if (!tips) {
                           return;
                       }
                       PlayScaleSteps(*tips, {{0.0f, 0.3f}},
                                      [gameNode, then = std::move(then)]() mutable {
                                          FlyToThemeButton(gameNode, std::move(then));
                                      });
                   });
}

}  // namespace lp
