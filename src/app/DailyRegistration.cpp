/*
 * Installs one hook, the same for both screens, that opens the reward panel when a screen asks for
 * it, and registers the panel's pictures up front.
 */
#include "app/DailyRegistration.h"

#include <string>

#include "app/AppContext.h"
#include "app/ScreenSetups.h"
#include "platform/Image.h"
#include "platform/LayoutError.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/SpriteRegistry.h"
#include "screens/LoginArt.h"
#include "screens/LoginPanel.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

void HookDailyReward(Node&, AppContext& app) {
    app.sceneServices.OpenDailyReward = [&app](Node& panelParent) {
        try {
            LoginPanel::Open(panelParent, &app.random);
        } catch (const LayoutError& error) {
            // A layout error ends here as a log line, so the screen that asked carries on without
            // the panel.
            LogError(std::string("daily reward: the panel cannot be made: ") + error.what());
        }
    };
}

}  // namespace

void RegisterDailyReward(ScreenSetups& setups) {
    RegisterLoginSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
    setups.Add("LoadScene", HookDailyReward);
    setups.Add("GameScene", HookDailyReward);
}

}  // namespace lp
