#pragma once

// The level screen without its board: the game state store on a fixture language (levels CAT /
// DOG / PIG, bonus words Cat, act, mouse, straße, kedi), the GameScene layout from content/ and
// a GameController on it, driven by a headless engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameScreen.h"
#include "data/StateWorld.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "platform/Text.h"
#include "play/GameController.h"
#include "screens/ColorManager.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"

namespace lp::test {

class PlayWorld : public StateWorld {
protected:
    // The screens reach the managers through their services, as the program hands them over.
    void Started() override {
        SceneServices& services = sceneServices;
        services.Data = data.get();
        services.Languages = languages.get();
        // The theme as the program hands it: with the languages its combo texts come from.
        colors = std::make_unique<ColorManager>();
        colors->Languages = languages.get();
        services.Colors = colors.get();
    }
    void SetUp() override {
        StateWorld::SetUp();
        Look::RegisterSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        RegisterPlaySprites();
        Start();
        sceneServices.Prefs = prefs.get();
    }
    void TearDown() override {
        CloseScreen();
        sceneServices = SceneServices{};
        StateWorld::TearDown();
    }

    // Builds the level screen and runs its first frame (the start sequence).
    void OpenScreen() {
        BuildScreen();
        Frames(1);
    }
    // The level screen's tree with its GameController, before its first frame.
    Node& BuildScreen() {
        CloseScreen();
        engine = std::make_unique<Engine>();
        engine->Provide(&sceneServices);
        const auto file =
            std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "layouts" / "GameScene.json";
        layout = LoadLayoutFile(file, SpriteRegistry::Instance());
        Node& tree = engine->ScreenRoot().AddChild(layout->BuildRoot());
        GameServices services;
        services.Data = data.get();
        services.Analytics = &analytics;
        services.Random = &random;
        game = &tree.AddComponent<GameController>(services);
        return tree;
    }
    void CloseScreen() {
        game = nullptr;
        engine.reset();
        layout.reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine->RunHeadlessFrame({}, nullptr);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f) + 1); }

    // Names of the events logged since the last call.
    // A released trace of that word as the board reports it (cells left out).
    static TracedWord Traced(const std::string& word) {
        return TracedWord{nullptr, word, ToUpperUtf8(word)};
    }

    std::vector<std::string> TakeEvents() {
        std::vector<std::string> names;
        for (size_t i = seen; i < analytics.Events.size(); ++i) {
            names.push_back(analytics.Events[i].Name);
        }
        seen = analytics.Events.size();
        return names;
    }
    const RecordedEvent* LastEvent(const std::string& name) const {
        for (auto it = analytics.Events.rbegin(); it != analytics.Events.rend(); ++it) {
            if (it->Name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    static int64_t IntField(const RecordedEvent& event, const std::string& field) {
        const AnalyticsValue* value = event.Fields.Find(field);
        return value != nullptr && std::holds_alternative<int64_t>(*value)
                   ? std::get<int64_t>(*value)
                   : -999;
    }

    std::unique_ptr<ColorManager> colors;  // outlives the screens' engine
    // What the screens reach, provided on each engine OpenScreen makes.
    SceneServices sceneServices;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Layout> layout;
    GameController* game = nullptr;
    size_t seen = 0;
};

}  // namespace lp::test
