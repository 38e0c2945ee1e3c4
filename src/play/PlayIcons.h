#pragma once

#include <memory>

namespace lp {

class Image;

// The booster buttons' icons, white on transparent (the layout tints them), drawn as signed
// distance shapes so that their edges stay smooth at any size.
std::unique_ptr<Image> MakeRefreshIcon(int size);  // a circular arrow
std::unique_ptr<Image> MakeBrushIcon(int size);    // a slanted brush with a round tip
std::unique_ptr<Image> MakeVideoIcon(int size);    // a rounded play triangle

}  // namespace lp
