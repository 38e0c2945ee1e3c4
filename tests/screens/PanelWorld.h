#pragma once

// The top bar and panels on a headless Engine over the screen tests' fixture: a DataManager on
// a temporary store, recorded analytics, sounds and screen loads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AlphaGroup.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "screens/AudioManager.h"
#include "screens/HeadManager.h"
#include "screens/PanelManager.h"
#include "screens/ScreenWorld.h"

namespace lp::test {

class PanelWorld : public ScreenWorld {
protected:
    // Opens the store and the language, and starts the sound record afresh.
    void StartWorld() {
        Start();
        sceneServices.Prefs = prefs.get();
        AudioManager::Get().ClearRequests();
    }

    // A panel node under the screen root: backdrop "PanelImage" (AlphaGroup) and content box
    // "BackImage", inactive until opened.
    PanelManager& MakePanel() {
        Node& panel = engine->ScreenRoot().CreateChild("Panel");
        panel.SetActive(false);
        panel.CreateChild("PanelImage").AddComponent<AlphaGroup>();
        panel.CreateChild("BackImage").size = Vec2{400.0f, 300.0f};
        return panel.AddComponent<PanelManager>();
    }

    // A screen with the bar's elements; which buttons it has is the test's choice.
    Node& MakeBarScreen(bool withReturn = true) {
        Node& screen = engine->ScreenRoot().CreateChild("Screen");
        const auto button = [&screen](Node& parent, const char* name) -> Node& {
            Node& node = parent.CreateChild(name);
            node.size = Vec2{96.0f, 96.0f};
            node.AddComponent<ImageView>();
            node.AddComponent<Button>();
            return node;
        };
        button(screen, "ThemeButton").CreateChild("ThemeBadge").AddComponent<ImageView>();
        button(screen, "SettingButton");
        if (withReturn) {
            button(screen, "ReturnButton");
        }
        Node& head = screen.CreateChild("HeadPart");
        head.localPosition = Vec2{0.0f, 560.0f};
        head.CreateChild("CoinImage").localPosition = Vec2{-60.0f, 0.0f};
        head.CreateChild("CoinText").AddComponent<Label>();
        button(head, "StoreButton");
        screen.CreateChild("PanelParent");
        return screen;
    }

    // Board input and tutorial flags of a level screen, and the panels the bar opened.
    HeadScreen LevelBar() {
        HeadScreen bar;
        bar.IsGuide = [this] { return isGuide; };
        bar.IsBoardInputOn = [this] { return boardOn; };
        bar.SetBoardInput = [this](bool on) { boardOn = on; };
        bar.IsLevelEndShown = [this] { return levelEndShown; };
        return bar;
    }
    std::function<bool(Node&)> Opener(const char* name) {
        return [this, name](Node& parent) {
            opened.emplace_back(name);
            openedUnder.push_back(&parent);
            return true;
        };
    }

    std::vector<int> Sounds() const {
        std::vector<int> values;
        for (const auto& request : AudioManager::Get().Requests()) {
            if (request.Operation == "effect") {
                values.push_back(request.Value);
            }
        }
        return values;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const RecordedEvent& event : analytics.Events) {
            names.push_back(event.Name);
        }
        return names;
    }

    bool isGuide = false;
    bool boardOn = true;
    bool levelEndShown = false;
    std::vector<std::string> opened;
    std::vector<Node*> openedUnder;
};

}  // namespace lp::test
