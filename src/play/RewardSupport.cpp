/*
 * Helpers that reach the current screen's board and top bar through their global instance pointers
 * and the texts through the scene services. Each tests for what may be absent, so callers can use
 * them on a screen without a board, top bar or language.
 */
#include "play/RewardSupport.h"

#include "board/GridController.h"
#include "data/LanguageManager.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "screens/ColorManager.h"
#include "screens/HeadManager.h"
#include "screens/SceneServices.h"

namespace lp::reward {

std::string LanguageText(const SceneServices& services, std::string AllTextData::*member) {
    if (services.Languages == nullptr || services.Languages->CountryData == nullptr) {
        return {};
    }
    return services.Languages->CountryData->TextData.*member;
}

void TintWithSystemColor(ImageView* button) {
    if (button == nullptr) {
        return;
    }
    // The next assignment replaces the whole colour, so a button faded to 0.5 would lose its alpha
    // if it were not saved here.
    const float alpha = button->color.a;
    button->color = ColorManager::Current().GetCurrentSystemColor();
    button->color.a = alpha;
}

bool BoardExists() {
    return GridController::instance != nullptr;
}

void HoldBoardInput(BoardInputReason reason) {
    if (GridController::instance != nullptr) {
        GridController::instance->isCanLink.Hold(reason);
    }
}

void ReleaseBoardInput(BoardInputReason reason) {
    if (GridController::instance != nullptr) {
        GridController::instance->isCanLink.Release(reason);
    }
}

void RefreshTopBar() {
    if (HeadManager::instance != nullptr) {
        HeadManager::instance->InitHeadInfo(false);
    }
}

void FlyCoins(Vec2 from, float time, std::function<void()> arrived) {
    if (HeadManager::instance == nullptr) {
        LogDebug("coin flight skipped: this screen has no top bar");
        // Runs before FlyCoins returns, so a caller must have its own state ready before the call.
        if (arrived) {
            arrived();
        }
        return;
    }
    HeadManager::instance->ShowCoinFlyEffect(from, time, std::move(arrived));
}

}  // namespace lp::reward
