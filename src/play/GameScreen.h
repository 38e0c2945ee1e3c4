#pragma once

namespace lp {

class ScreenSetups;

// Registers the level screen's set-up ("GameScene"): GameController on the screen's root, the
// board (GridController) and the tracing (LinkController) on WordGridPart, the host that
// connects them, and the automation's dump values (isCanLink, isGuide, level, board, and the
// cell centres for `trace`).
void RegisterGameScreen(ScreenSetups& setups);

}  // namespace lp
