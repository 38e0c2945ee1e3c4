/*
 * Puts the shared sprites in place and leaves LoadScene with a single set-up function.
 */
#include "app/ScreenRegistration.h"

#include "app/ScreenSetups.h"
#include "platform/Node.h"
#include "screens/LoadScene.h"
#include "screens/Look.h"

namespace lp {

void RegisterStartScreen(ScreenSetups& setups, SpriteRegistry& sprites, ImageLibrary& images) {
    Look::RegisterSprites(sprites, images);
    // Add appends, so without this the earlier set-ups would run too.
    setups.Clear("LoadScene");
    setups.Add("LoadScene", [](Node& tree, AppContext&) { tree.AddComponent<LoadScene>(); });
}

}  // namespace lp
