#pragma once

#include <functional>

#include "platform/Canvas.h"

namespace lp {

class GameController;

// The level screen's new-theme notice, shown on entering a level when a group theme was just
// unlocked by level: the theme's icon pops in with the "new theme" tip, then spins and flies to
// the top bar's theme button, whose badge comes on. Board input is off meanwhile and on again at
// the end; then `then` runs (the rest of the entry). The automation's "themeNotice" dump value
// is the announced tile id while the notice shows.
void ShowNewThemeNotice(GameController& game, const Sprite& icon, std::function<void()> then);

}  // namespace lp
