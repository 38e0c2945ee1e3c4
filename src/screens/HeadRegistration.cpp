#include "screens/HeadRegistration.h"

#include "app/ScreenSetups.h"
#include "board/GridController.h"
#include "platform/Node.h"
#include "play/FreeGoldPanel.h"
#include "play/GameController.h"
#include "screens/HeadManager.h"
#include "screens/LoadScene.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

// Until the store panel is part of the game, the coin button offers the free coins of the
// screen's "GoldPanel" holder (the store itself opens the same offer when it is left).
bool OfferFreeCoins(Node& panelParent) {
    Node* holder = panelParent.Root().FindDeep("GoldPanel");
    if (holder == nullptr) {
        return false;
    }
    FreeGoldPanel& panel = FreeGoldPanel::Attach(*holder);
    panel.GetNode().SetAsLastSibling();
    panel.ShowFreeGoldPanel(FreeGoldPanel::DefaultGoldNum);
    return true;
}

HeadScreen StartScreenBar() {
    HeadScreen screen;
    screen.CanClick = [] { return LoadScene::instance != nullptr && LoadScene::instance->isCanClick; };
    screen.OpenStorePanel = OfferFreeCoins;
    return screen;
}

HeadScreen LevelScreenBar() {
    HeadScreen screen;
    screen.IsGuide = [] { return GameController::instance != nullptr && GameController::instance->isGuide; };
    screen.IsBoardInputOn = [] {
        return GridController::instance != nullptr && GridController::instance->isCanLink;
    };
    screen.SetBoardInput = [](bool on) {
        if (GridController::instance != nullptr) {
            GridController::instance->isCanLink = on;
        }
    };
    screen.IsLevelEndShown = [] {
        const GameController* game = GameController::instance;
        return game != nullptr && game->FinishPart != nullptr && game->FinishPart->ActiveInHierarchy();
    };
    screen.OpenStorePanel = OfferFreeCoins;
    // The level screen's return button is the level screen's own.
    screen.BarReturnButton = false;
    return screen;
}

void HookTopBarRefresh() {
    SceneServices::Current().InitHeadManager = [](SceneBase&) {
        if (HeadManager::instance != nullptr) {
            HeadManager::instance->InitHeadInfo(false);
        }
    };
}

}  // namespace

void RegisterTopBar(ScreenSetups& setups) {
    setups.Add("LoadScene", [](Node& tree, AppContext&) {
        HookTopBarRefresh();
        tree.AddComponent<HeadManager>(StartScreenBar(), "login");
    });
    setups.Add("GameScene", [](Node& tree, AppContext&) {
        HookTopBarRefresh();
        tree.AddComponent<HeadManager>(LevelScreenBar(), "header");
    });
}

}  // namespace lp
