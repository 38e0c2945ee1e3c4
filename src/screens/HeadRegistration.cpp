#include "screens/HeadRegistration.h"

#include <algorithm>
#include <string>

#include "app/ScreenSetups.h"
#include "board/GridController.h"
#include "platform/LayoutError.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "play/FreeGoldPanel.h"
#include "play/GameController.h"
#include "screens/HeadManager.h"
#include "screens/LoadScene.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

// The tip pop-up stays above every panel.
constexpr int TipsSortingOrder = 1000;

// Until the store panel is part of the game, the coin button offers the free coins of the
// screen's "GoldPanel" holder (the store itself opens the same offer when it is left).
bool OfferFreeCoins(Node& panelParent) {
    Node* holder = panelParent.Root().FindDeep("GoldPanel");
    if (holder == nullptr) {
        return false;
    }
    // In front of whatever view is up (the level end, the gift), below the tip pop-up; the
    // bar's balance stays in front of the panel, so the coins land where they are seen.
    Node& screen = *holder->Parent();
    Node* bar = screen.Find("HeadPart");
    int front = holder->sortingOrder.value_or(0);
    for (size_t i = 0; i < screen.ChildCount(); ++i) {
        const Node& child = screen.Child(i);
        if (&child != holder && &child != bar && child.sortingOrder &&
            *child.sortingOrder < TipsSortingOrder) {
            front = std::max(front, *child.sortingOrder + 1);
        }
    }
    holder->sortingOrder = front;
    if (bar != nullptr && bar->sortingOrder) {
        bar->sortingOrder = std::max(*bar->sortingOrder, front + 1);
    }
    try {
        FreeGoldPanel& panel = FreeGoldPanel::Attach(*holder);
        panel.ShowFreeGoldPanel(FreeGoldPanel::DefaultGoldNum);
    } catch (const LayoutError& error) {
        LogError(std::string("top bar: the free-coin panel cannot be made: ") + error.what());
        return false;
    }
    return true;
}

}  // namespace

HeadScreen StartScreenHead() {
    HeadScreen screen;
    screen.CanClick = [] {
        return LoadScene::instance != nullptr && LoadScene::instance->isCanClick;
    };
    screen.OpenStorePanel = OfferFreeCoins;
    return screen;
}

HeadScreen LevelScreenHead() {
    HeadScreen screen;
    screen.IsGuide = [] {
        return GameController::instance != nullptr && GameController::instance->isGuide;
    };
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
        return game != nullptr && game->FinishPart != nullptr &&
               game->FinishPart->ActiveInHierarchy();
    };
    screen.OpenStorePanel = OfferFreeCoins;
    // The level screen's return button is the level screen's own.
    screen.BarReturnButton = false;
    return screen;
}

namespace {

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
        tree.AddComponent<HeadManager>(StartScreenHead(), "login");
    });
    setups.Add("GameScene", [](Node& tree, AppContext&) {
        HookTopBarRefresh();
        tree.AddComponent<HeadManager>(LevelScreenHead(), "header");
    });
}

}  // namespace lp
