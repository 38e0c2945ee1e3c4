#pragma once

namespace lp {

class ScreenSetups;

// Registers the level screen's set-up ("GameScene"): GameController on the screen's root, the
// board (GridController) and the tracing (LinkController) on WordGridPart, the host that
// connects them, and the automation's dump values (isCanLink, isGuide, level, board, and the
// cell centres for `trace`).
// Also registers the level screen's own sprites (call before layouts are loaded).
void RegisterGameScreen(ScreenSetups& setups);

// The level screen's procedural sprites: "PlayBar" (a fully rounded bar for the traced word,
// the hint and the combo banner), "PlayRing" (the extra-word meter's disc) and the booster
// icons "PlayIconRefresh", "PlayIconBrush", "PlayIconVideo".
void RegisterPlaySprites();

}  // namespace lp
