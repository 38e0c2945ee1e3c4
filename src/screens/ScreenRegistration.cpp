#include "screens/ScreenRegistration.h"

#include <memory>

#include "app/AppContext.h"
#include "app/ScreenSetups.h"
#include "platform/Node.h"
#include "screens/AudioManager.h"
#include "screens/LoadScene.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"

namespace lp {

void RegisterStartScreen(ScreenSetups& setups, SpriteRegistry& sprites, ImageLibrary& images) {
    Look::RegisterSprites(sprites, images);
    setups.Clear("LoadScene");
    setups.Add("LoadScene", [](Node& tree, AppContext& app) {
        // The start screen is the first screen: it makes the run's one AudioManager.
        if (AudioManager::instance == nullptr) {
            app.runLong.Keep(std::make_unique<AudioManager>(app.prefs, app.audio,
                                                            app.settings.contentDir / "sounds"));
        }
        SceneServices& services = SceneServices::Current();
        if (services.Prefs == nullptr) {
            services.Prefs = &app.prefs;
        }
        tree.AddComponent<LoadScene>();
    });
}

}  // namespace lp
