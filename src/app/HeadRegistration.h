#pragma once

namespace lp {

class ScreenSetups;
struct HeadScreen;

// What each screen's bar asks of its screen: the start screen's click gate, the level screen's
// tutorial and board input flags and its level-end view; the coin button opens the store panel.
HeadScreen StartScreenHead();
HeadScreen LevelScreenHead();

// Adds the top bar to the start screen ("LoadScene", bussinessId "login") and the level screen
// ("GameScene", "header") and points the screens' top-bar refresh at it. Call after the screens'
// own set-ups are registered: the bar is attached after their controllers.
void RegisterTopBar(ScreenSetups& setups);

}  // namespace lp
