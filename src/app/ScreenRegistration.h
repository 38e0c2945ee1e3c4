#pragma once

namespace lp {

class ScreenSetups;
class SpriteRegistry;
class ImageLibrary;

// Registers the shared look's sprites, which the screens' layouts name (call before layouts are
// loaded), and replaces the start screen's set-up ("LoadScene": attaches LoadScene).
void RegisterStartScreen(ScreenSetups& setups, SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace lp
