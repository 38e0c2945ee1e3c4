#pragma once

// The start screen on a headless Engine over the data tests' fixture content: the real
// LoadScene layout, a DataManager on a temporary store, recorded analytics and screen loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/StateWorld.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "screens/LoadScene.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"

namespace lp::test {

class ScreenWorld : public StateWorld {
protected:
    // The screens reach the managers through their services, as the program hands them over.
    void Started() override {
        SceneServices& services = sceneServices;
        services.Data = data.get();
        services.Languages = languages.get();
    }
    void SetUp() override {
        StateWorld::SetUp();
        Look::RegisterSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        SceneServices& services = sceneServices;
        services = SceneServices{};
        services.Analytics = &analytics;
        services.LoadScreen = [this](std::string_view screen) { loads.emplace_back(screen); };
        services.OpenDailyReward = [this](Node& parent) { dailyPanels.push_back(&parent); };
    }
    void TearDown() override {
        engine.reset();
        sceneServices = SceneServices{};
        StateWorld::TearDown();
    }

    void SetLevel(int level) {
        while (data->GetCurrentLevel() < level) {
            data->AddLevelNumber();
        }
    }

    // Builds the start screen and runs its first frame.
    LoadScene& OpenStartScreen() {
        sceneServices.Prefs = prefs.get();
        auto tree = LoadLayoutFile(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" /
                                       "layouts" / "LoadScene.json",
                                   SpriteRegistry::Instance())
                        ->BuildRoot();
        Node& screen = engine->ScreenRoot().AddChild(std::move(tree));
        LoadScene& scene = screen.AddComponent<LoadScene>();
        Step();
        return scene;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->RunHeadlessFrame({}, nullptr);
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    int EventCount(const std::string& name) const {
        int count = 0;
        for (const RecordedEvent& event : analytics.Events) {
            count += event.Name == name ? 1 : 0;
        }
        return count;
    }

    // What the screens reach, provided on the engine (NewEngine provides it on a fresh one).
    SceneServices sceneServices;
    std::unique_ptr<Engine> engine = NewEngine();
    std::unique_ptr<Engine> NewEngine() {
        auto made = std::make_unique<Engine>(WallClock::Virtual(WallClock::TimePoint{}));
        made->Provide(&sceneServices);
        return made;
    }
    std::vector<std::string> loads;
    std::vector<Node*> dailyPanels;
};

}  // namespace lp::test
