#include "play/RewardSupport.h"

#include "board/GridController.h"
#include "data/LanguageManager.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "play/ColorManager.h"
#include "screens/HeadManager.h"

namespace lp::reward {

std::string LanguageText(std::string AllTextData::*member) {
    if (LanguageManager::instance == nullptr || LanguageManager::instance->CountryData == nullptr) {
        return {};
    }
    return LanguageManager::instance->CountryData->TextData.*member;
}

void TintWithSystemColor(ImageView* button) {
    if (button == nullptr) {
        return;
    }
    const float alpha = button->color.a;
    button->color = ColorManager::Current().GetCurrentSystemColor();
    button->color.a = alpha;
}

bool BoardExists() {
    return GridController::instance != nullptr;
}

void SetBoardInput(bool on) {
    if (GridController::instance != nullptr) {
        GridController::instance->isCanLink = on;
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
        if (arrived) {
            arrived();
        }
        return;
    }
    HeadManager::instance->ShowCoinFlyEffect(from, time, std::move(arrived));
}

}  // namespace lp::reward
