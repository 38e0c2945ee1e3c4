/*
 * Keeps the loop's frame time and the wall clock. Wall time is read as a base, real or fixed, plus
 * an offset, and advancing it changes the offset alone.
 */
#include "platform/GameClock.h"

#include <algorithm>
#include <cmath>

namespace lp {

void GameClock::Advance(float realDelta) {
    // A NaN would pass through clamp and then stay in both running totals for good, so a
    // non-finite delta counts as 0.
    const float delta =
        std::isfinite(realDelta) ? std::clamp(realDelta, 0.0f, MaxFrameDelta) : 0.0f;
    const float scale = std::isfinite(timeScale) ? std::max(timeScale, 0.0f) : 0.0f;
    ++frame;
    unscaledDeltaTime = delta;
    deltaTime = delta * scale;
    unscaledTime += delta;
    time += deltaTime;
}

WallClock WallClock::System() {
    return WallClock{};
}

WallClock WallClock::Virtual(TimePoint start) {
    WallClock clock;
    clock.isVirtual = true;
    clock.virtualNow = start;
    return clock;
}

WallClock::TimePoint WallClock::Now() const {
    return (isVirtual ? virtualNow : std::chrono::system_clock::now()) + offset;
}

std::tm WallClock::LocalTime() const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

void WallClock::AdvanceSeconds(double seconds) {
    if (std::isfinite(seconds)) {
        offset += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    }
}

}  // namespace lp
