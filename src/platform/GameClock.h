#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace lp {

// Frame time of the loop. Game time is the frame delta times the time scale (0 pauses it);
// unscaled time follows the frame deltas alone.
struct GameClock {
    uint64_t frame = 0;         // frames begun so far; 0 before the first frame
    double time = 0.0;          // game seconds
    double unscaledTime = 0.0;  // seconds of frame deltas, ignoring the time scale
    float deltaTime = 0.0f;     // game seconds of the current frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;

    // Longest frame delta taken as it is; a longer stall (a dragged window, a debugger) counts
    // as this much, so animations do not jump.
    static constexpr float MaxFrameDelta = 1.0f / 3.0f;

    // Starts the next frame.
    void Advance(float realDelta);
};

// The wall clock: the system clock, or (headless) a virtual clock that moves only with the
// frames and with Advance. Both take an offset, so "N days later" works in either.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::system_clock::duration;

    static WallClock System();
    static WallClock Virtual(TimePoint start);

    TimePoint Now() const;
    // Local calendar time of Now().
    std::tm LocalTime() const;
    // Moves the clock ahead (or back, with a negative span).
    void Advance(Duration span) { offset += span; }
    void AdvanceSeconds(double seconds);
    bool IsVirtual() const { return isVirtual; }

private:
    bool isVirtual = false;
    TimePoint virtualNow{};
    Duration offset{};
};

}  // namespace lp
