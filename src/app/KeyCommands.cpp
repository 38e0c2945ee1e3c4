#include "app/KeyCommands.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/KeyButtons.h"
#include "screens/PanelManager.h"

namespace lp {

void AnswerKey(Engine& engine, DeviceServices& device, Key key) {
    const KeyTarget target = FindKeyButton(engine.Roots(), key);
    if (target.button != nullptr) {
        target.button->Click();
        return;
    }
    if (key != Key::Back || target.anyBound) {
        return;
    }
    for (Node* root : engine.Roots()) {
        if (root->GetComponentInChildren<PanelManager>() != nullptr) {
            return;  // a panel between its steps: not a reason to leave the game
        }
    }
    device.Quit();
}

}  // namespace lp
