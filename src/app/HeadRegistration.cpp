#include "app/HeadRegistration.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "app/ScreenSetups.h"
#include "board/GridController.h"
#include "data/ContentLoader.h"
#include "data/Credits.h"
#include "data/DataManager.h"
#include "data/DropKind.h"
#include "data/LanguageManager.h"
#include "platform/LayoutError.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "play/GameController.h"
#include "play/StorePanel.h"
#include "screens/CreditsPanel.h"
#include "screens/HeadManager.h"
#include "screens/LoadScene.h"
#include "screens/PanelManager.h"
#include "screens/SceneServices.h"
#include "screens/SettingPanel.h"
#include "screens/SkinPanel.h"

namespace lp {

namespace {

// Opens one of the screen's panels; a panel that cannot be made (a layout error) is logged and
// reported as not opened, so the bar gives board input straight back.
template <class Opener>
bool OpenPanelSafely(const char* what, Opener&& open) {
    try {
        open();
    } catch (const LayoutError& error) {
        LogError(std::string("top bar: the ") + what + " panel cannot be made: " + error.what());
        return false;
    }
    return true;
}

// The store, over every view of the screen (the panel parent is layered above the level end
// and the gift panel). While it is open the bar's own part is drawn in front of it, so the
// balance stays in sight and the free coins land on an icon the player sees; closing puts the
// bar back in its layer.
bool OpenStore(Node& panelParent, std::function<void()> closeEvent) {
    Node* bar = panelParent.Parent() != nullptr ? panelParent.Parent()->Find("HeadPart") : nullptr;
    NodeRef barRef = bar != nullptr ? NodeRef(*bar) : NodeRef();
    const std::optional<int> barOrder = bar != nullptr ? bar->sortingOrder : std::nullopt;
    const bool opened = OpenPanelSafely("store", [&] {
        StorePanel::Open(panelParent, [barRef, barOrder, closeEvent = std::move(closeEvent)] {
            if (barRef) {
                barRef->sortingOrder = barOrder;
            }
            if (closeEvent) {
                closeEvent();
            }
        });
    });
    if (opened && bar != nullptr) {
        bar->sortingOrder =
            std::max(bar->sortingOrder.value_or(0), panelParent.sortingOrder.value_or(0) + 1);
    }
    return opened;
}

// The credits page (the word lists and their licences) over the settings panel; closing it
// goes back to the settings panel.
std::function<void(Node&)> CreditsOpener(std::filesystem::path contentDir) {
    return [contentDir = std::move(contentDir)](Node& panelParent) {
        std::string credits;
        try {
            credits = ReadCreditsPage(contentDir);
        } catch (const ContentError& error) {
            LogError(std::string("settings: no credits to show: ") + error.what());
            return;
        }
        Node* holder = panelParent.Find("CreditsPanel");
        if (holder == nullptr) {
            holder = &panelParent.CreateChild("CreditsPanel");
            holder->size = Vec2{720.0f, 1280.0f};
        }
        holder->SetAsLastSibling();
        const LanguageManager* languages = LanguageManager::instance;
        const std::string title = languages != nullptr && languages->CountryData != nullptr
                                      ? languages->CountryData->TextData.Setting_Credits
                                      : std::string("Credits");
        try {
            CreditsPanel::Attach(*holder).ShowCreditsPanel(title, credits, {});
        } catch (const LayoutError& error) {
            LogError(std::string("settings: the credits panel cannot be made: ") + error.what());
        }
    };
}

// The theme panel under the screen's panel parent; closeEvent runs when it closes.
bool OpenThemes(Node& panelParent, std::function<void()> closeEvent) {
    return OpenPanelSafely("theme", [&] { SkinPanel::Open(panelParent, std::move(closeEvent)); });
}

// When a panel the bar opened on the level screen closes, tracing comes back at once, unless
// another panel under the same parent is still up (the store opened from the theme panel, the
// settings panel's language chooser): the panel reason is then held on for that one.
std::function<void()> GiveBoardInputBack(Node& panelParent, std::string closing) {
    return [parent = NodeRef(panelParent), closing = std::move(closing)] {
        if (GridController::instance == nullptr) {
            return;
        }
        bool held = false;
        if (parent) {
            for (size_t i = 0; i < parent->ChildCount() && !held; ++i) {
                const Node& panel = parent->Child(i);
                held = panel.ActiveSelf() && panel.Name() != closing &&
                       panel.GetComponent<PanelManager>() != nullptr;
            }
        }
        // Held: the store's free-coin offer releases the panel reason on its own when it
        // closes, so it is held again for the panel still up.
        if (held) {
            GridController::instance->isCanLink.Hold(BoardInputReason::Panel);
        } else {
            GridController::instance->isCanLink.Release(BoardInputReason::Panel);
        }
    };
}

}  // namespace

HeadScreen StartScreenHead() {
    HeadScreen screen;
    screen.CanClick = [] {
        return LoadScene::instance != nullptr && LoadScene::instance->isCanClick;
    };
    screen.OpenStorePanel = [](Node& panelParent) { return OpenStore(panelParent, {}); };
    screen.OpenSettingPanel = [](Node& panelParent) {
        return OpenPanelSafely("settings", [&] { SettingPanel::Open(panelParent, {}); });
    };
    screen.OpenThemePanel = [](Node& panelParent) { return OpenThemes(panelParent, {}); };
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
            // The top bar's panels hold the board while they are up.
            if (on) {
                GridController::instance->isCanLink.Release(BoardInputReason::Panel);
            } else {
                GridController::instance->isCanLink.Hold(BoardInputReason::Panel);
            }
        }
    };
    screen.IsLevelEndShown = [] {
        const GameController* game = GameController::instance;
        return game != nullptr && game->FinishPart != nullptr &&
               game->FinishPart->ActiveInHierarchy();
    };
    // Closing a panel the bar opened lets the player trace again.
    screen.OpenStorePanel = [](Node& panelParent) {
        return OpenStore(panelParent, GiveBoardInputBack(panelParent, "StorePanel"));
    };
    screen.OpenSettingPanel = [](Node& panelParent) {
        return OpenPanelSafely("settings", [&] {
            SettingPanel::Open(panelParent, GiveBoardInputBack(panelParent, "SettingPanel"));
        });
    };
    screen.OpenThemePanel = [](Node& panelParent) {
        return OpenThemes(panelParent, GiveBoardInputBack(panelParent, "SkinPanel"));
    };
    // The level screen's return button is the level screen's own.
    screen.BarReturnButton = false;
    return screen;
}

namespace {

void HookTopBarRefresh(SceneServices& services) {
    services.InitHeadManager = [](SceneBase&) {
        if (HeadManager::instance != nullptr) {
            HeadManager::instance->InitHeadInfo(false);
        }
    };
}

// The settings panel's credits row leads to the credits page.
void WithCredits(HeadScreen& screen, const std::filesystem::path& contentDir) {
    screen.OpenSettingPanel = [open = std::move(screen.OpenSettingPanel),
                               credits = CreditsOpener(contentDir)](Node& panelParent) {
        if (!open(panelParent)) {
            return false;
        }
        if (SettingPanel::instance != nullptr) {
            SettingPanel::instance->OpenCredits = credits;
            SettingPanel::instance->CreditsButton->SetActive(true);
        }
        return true;
    };
}

}  // namespace

void RegisterTopBar(ScreenSetups& setups) {
    setups.Add("LoadScene", [](Node& tree, AppContext& app) {
        HookTopBarRefresh(app.sceneServices);
        HeadScreen screen = StartScreenHead();
        WithCredits(screen, app.settings.contentDir);
        tree.AddComponent<HeadManager>(std::move(screen), "login");
    });
    setups.Add("GameScene", [](Node& tree, AppContext& app) {
        HookTopBarRefresh(app.sceneServices);
        HeadScreen screen = LevelScreenHead();
        WithCredits(screen, app.settings.contentDir);
        tree.AddComponent<HeadManager>(std::move(screen), "header");
    });
}

}  // namespace lp
