#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/Button.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/UiInput.h"

namespace lp::test {

// Headless frames on the test's engine; remembers the pointer events of each frame.
class RecordingFrames : public FrameDriver {
public:
    explicit RecordingFrames(Engine& engine) : engine(engine) {}

    bool Frame(const std::vector<PointerEvent>& events) override {
        frames.push_back(events);
        engine.RunHeadlessFrame(events, nullptr);
        return frames.size() < closeAfter;
    }
    bool Screenshot(const std::string& file, std::string& error) override {
        shots.push_back(file);
        error = "no picture in tests";
        return screenshotsWork;
    }

    Engine& engine;
    std::vector<std::vector<PointerEvent>> frames;
    std::vector<std::string> shots;
    size_t closeAfter = static_cast<size_t>(-1);
    bool screenshotsWork = true;
};

// A screen with buttons that count their clicks, the UI input, and a runner over both.
class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() : frames(engine) {
        engine.PersistentRoot().CreateChild("UiInput").AddComponent<UiInput>();
    }

    // A clickable node of size 100 x 60 at position (in its parent's frame).
    Node& AddButton(Node& parent, const std::string& name, Vec2 position, int* clicks) {
        Node& node = parent.CreateChild(name);
        node.localPosition = position;
        node.size = {100.0f, 60.0f};
        node.AddComponent<ImageView>();
        node.AddComponent<Button>().AddListener([clicks] { ++*clicks; });
        return node;
    }

    ScriptResult Run(const std::string& text) {
        std::istringstream script(text);
        ScriptRunner runner(ScriptTargets{engine, frames, sources, nullptr, ads, nullptr, out});
        return runner.Run(script);
    }

    Engine engine;
    RecordingFrames frames;
    DumpSources sources;
    SimulatedAdNetwork* ads = nullptr;
    std::ostringstream out;
};

}  // namespace lp::test
