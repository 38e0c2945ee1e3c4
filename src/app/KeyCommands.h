#pragma once

#include "platform/KeyPress.h"

namespace lp {

class Engine;
class DeviceServices;

// What a key does, in the window and from scripts. The layouts bind buttons to keys (a Button's
// "key"): Back to every panel's close button and to the level screen's return button, Enter to
// a panel's main button. So Back closes the panel on top, else leaves the level; where nothing
// on screen is bound to it and no panel is open (the start screen), it asks to quit. A key whose
// button is covered or not yet pressable (a panel still opening, the level end) does nothing.
void AnswerKey(Engine& engine, DeviceServices& device, Key key);

}  // namespace lp
