#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "platform/Random.h"

namespace lp::test {

// A random source that replays a script: each draw must ask for exactly the range the script
// expects and gets the scripted value. A draw past the end of the script, or with another range,
// fails the test.
class ScriptedRandom final : public RandomSource {
public:
    struct Draw {
        int32_t min;
        int32_t max;
        int32_t value;
    };

    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<Draw> draws) : script(draws) {}

    void Add(int32_t min, int32_t max, int32_t value) { script.push_back({min, max, value}); }
    // The four direction draws of one letter of a walk, giving the directions in `order`
    // (0 up, 1 right, 2 down, 3 left).
    void AddDirections(std::array<int, 4> order) {
        std::vector<int> left = {0, 1, 2, 3};
        for (int count = 4; count > 0; --count) {
            const auto at = std::find(left.begin(), left.end(), order[4 - count]);
            Add(0, count, static_cast<int32_t>(at - left.begin()));
            left.erase(at);
        }
    }

    int32_t Range(int32_t min, int32_t max) override {
        ++drawn;
        if (script.empty()) {
            ADD_FAILURE() << "draw " << drawn << " in [" << min << ", " << max
                          << ") is past the end of the script";
            return min;
        }
        const Draw next = script.front();
        script.pop_front();
        EXPECT_TRUE(next.min == min && next.max == max)
            << "draw " << drawn << " asked for [" << min << ", " << max << ") but the script has ["
            << next.min << ", " << next.max << ")";
        return next.value;
    }

    float RangeFloat(float min, float) override {
        ADD_FAILURE() << "unexpected real draw";
        return min;
    }

    std::size_t Left() const { return script.size(); }

private:
    std::deque<Draw> script;
    int drawn = 0;
};

}  // namespace lp::test
