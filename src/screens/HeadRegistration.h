#pragma once

namespace lp {

class ScreenSetups;

// Adds the top bar to the start screen ("LoadScene", bussinessId "login") and the level screen
// ("GameScene", "header") and points the screens' top-bar refresh at it. Call after the screens'
// own set-ups are registered: the bar is attached after their controllers.
void RegisterTopBar(ScreenSetups& setups);

}  // namespace lp
