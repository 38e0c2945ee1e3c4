#pragma once

#include <functional>
#include <string>

#include "board/BoardInput.h"
#include "data/Languages.h"
#include "platform/Geometry.h"

namespace lp {

class ImageView;
class Node;
struct SceneServices;

// Small shared steps of the level end and the reward panels.
namespace reward {

// The current language's text (empty without a language).
std::string LanguageText(const SceneServices& services, std::string AllTextData::*member);
// Tints a button image with the theme's system colour, keeping its alpha.
void TintWithSystemColor(ImageView* button);
// The level screen's board exists (its board input can be switched).
bool BoardExists();
// Holds or releases one reason of the level screen's board input (nothing without a board).
void HoldBoardInput(BoardInputReason reason);
void ReleaseBoardInput(BoardInputReason reason);
// Shows the balance on the current screen's top bar.
void RefreshTopBar();
// The coin flight from a world position to the top bar's coin icon; arrived runs when the coins
// are there (at once when the screen has no top bar).
void FlyCoins(Vec2 from, float time, std::function<void()> arrived);

}  // namespace reward
}  // namespace lp
