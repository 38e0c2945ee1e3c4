/*
 * SetUp swaps in the ten-level list and leaves the store stopped; OpenLevel then starts it on the
 * chosen level, builds the screen and connects the ads. Run moves everything forward, and tests
 * read the outcome from the recorded events, the screen loads and the ad log. OpenLevel has to
 * come before Run or Finish, since both dereference objects it creates.
 */
#pragma once

// The level screen (without its board) on a ten-level English fixture, with the level-end
// templates from content/, the simulated ad network behind the ad rules, and the screen loads
// and analytics recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Layout.h"
#include "platform/MainThreadQueue.h"
#include "platform/SimulatedAds.h"
#include "play/LevelFinish.h"
#include "play/PlayWorld.h"
#include "services/AdsController.h"
#include "services/SdkManager.h"

namespace lp::test {

// Level numbers start at 1 while the list starts at 0, so {"OAK", "ELM", "FIR"} at index 6 is
// level 7. Tests rely on the word counts: finishing level 3 or 7 adds three to the brilliance.
inline WordData TenLevels() {
    WordData levels;
    const std::vector<std::vector<std::string>> words = {
        {"CAT", "DOG", "PIG"}, {"SUN", "SKY", "SEA"},
        {"RED", "TAN", "ZIP"}, {"OWL", "HEN"},
        {"ONE", "TWO", "SIX"}, {"ANT", "BEE"},
        {"OAK", "ELM", "FIR"}, {"CUP", "MUG"},
        {"ARM", "LEG", "EAR"}, {"BUS", "CAR", "VAN", "JET"}};
    for (size_t i = 0; i < words.size(); ++i) {
        levels.LevelGrids.push_back(RowLevel(static_cast<int32_t>(i + 1), words[i]));
    }
    return levels;
}

class LevelEndWorld : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        // The base class has already started the store on its own levels, so it is stopped before
        // the level file is replaced.
        Stop();
        WriteWordDataFile(contentDir / "languages" / "English" / "levels.json", TenLevels());
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        SceneServices& services = sceneServices;
        services.Analytics = &analytics;
        // Only the requested name is kept; no screen is changed, so the current one stays open for
        // checks.
        services.LoadScreen = [this](std::string_view name) { loads.emplace_back(name); };
    }
    void TearDown() override {
        // The screen goes first because its ad controller holds a plain pointer to the SDK
        // manager, which in turn was given one to the ad network.
        CloseScreen();
        sdk.reset();
        ads.reset();
        SceneServices& services = sceneServices;
        services.Analytics = nullptr;
        services.LoadScreen = nullptr;
        services.Ads = nullptr;
        LayoutLibrary::Instance().Clear();
        PlayWorld::TearDown();
    }

    // The store on level `level` (its record built), the level screen open and the ad rules
    // running on the simulated network.
    void OpenLevel(int32_t level) {
        Stop();
        {
            // The inner scope closes this connection before Start, so the store finds the level
            // number already written.
            std::string error;
            auto store = PreferenceStore::Open(dataDir / "prefs.sqlite3", error);
            ASSERT_TRUE(store) << error;
            store->SetInt("Englishcurrentgamelevelnum", level);
        }
        Start();
        // Started() hands over the data and languages but not the preferences, so these are set
        // after every Start.
        sceneServices.Prefs = prefs.get();
        OpenScreen();
        ads = std::make_unique<SimulatedAdNetwork>(dataDir, queue);
        SdkServices sdkServices;
        sdkServices.Ads = ads.get();
        sdkServices.Credentials = [] {
            ServiceCredentials keys;
            keys.AdAppKey = "test-key";
            return keys;
        };
        sdk = std::make_unique<SdkManager>(sdkServices);
        sdk->InitSdk(false);
        AdsServices services;
        services.Sdk = sdk.get();
        services.CurrentLevel = [this] { return data->GetCurrentLevel(); };
        // The engine owns the controller, and the services keep only a plain pointer that is valid
        // until the screen is closed.
        sceneServices.Ads =
            &engine->PersistentRoot().CreateChild("Ads").AddComponent<AdsController>(services);
        Run(0.1f);
    }

    // Frames with the ad network's callbacks delivered, as the program's loop does.
    void Run(float seconds) {
        // Rounds to the nearest frame at 60 a second: 0.1 s gives 6 and 0.7 s gives 42. Seconds()
        // in the base class adds a frame instead.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            queue.Drain();
            engine->RunHeadlessFrame({}, nullptr);
        }
    }

    LevelFinish& Finish() { return LevelFinish::Attach(*game); }

    int Count(const std::string& name) const {
        int n = 0;
        for (const RecordedEvent& event : analytics.Events) {
            n += event.Name == name ? 1 : 0;
        }
        return n;
    }
    // Reads the file afresh on each call, so later lines are seen; a file that can't be opened
    // gives an empty list.
    std::vector<std::string> AdsLog() const {
        std::vector<std::string> lines;
        std::ifstream in(dataDir / "ads.log");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    bool AdsLogHas(const std::string& text) const {
        for (const std::string& line : AdsLog()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Declared before the ad network that uses it, so it is destroyed after it.
    MainThreadQueue queue;
    std::unique_ptr<SimulatedAdNetwork> ads;
    std::unique_ptr<SdkManager> sdk;
    std::vector<std::string> loads;
};

}  // namespace lp::test
