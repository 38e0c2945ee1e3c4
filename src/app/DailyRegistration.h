#pragma once

namespace lp {

class ScreenSetups;

// The daily reward on both screens: the screens' OpenDailyReward opens the LoginPanel under the
// screen's panel parent (drawing the gift with the run's random source). Also registers the
// panel's pictures (call before layouts are loaded).
void RegisterDailyReward(ScreenSetups& setups);

}  // namespace lp
