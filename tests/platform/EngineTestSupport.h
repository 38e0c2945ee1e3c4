#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "support/RecordingCanvas.h"

namespace lp::test {

// An Engine stepped one headless frame at a time, frames counted from 1.
struct EngineFixture {
    // Declared before the engine so that hooks run by the engine's teardown can still write it.
    std::vector<std::string> log;
    Engine engine{WallClock::Virtual(WallClock::TimePoint{})};

    void Step(int frames = 1, Canvas* canvas = nullptr) {
        for (int i = 0; i < frames; ++i) {
            engine.RunHeadlessFrame({}, canvas);
        }
    }
    uint64_t Frame() const { return engine.Clock().frame; }
    Node& Screen() { return engine.ScreenRoot(); }
};

}  // namespace lp::test
