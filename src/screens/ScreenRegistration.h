#pragma once

namespace lp {

class ScreenSetups;
class SpriteRegistry;
class ImageLibrary;

// Registers the start screen's set-up ("LoadScene": binds and attaches LoadScene, creates the
// AudioManager once per run) and the shared look's sprites (call before layouts are loaded).
void RegisterStartScreen(ScreenSetups& setups, SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace lp
