#pragma once

namespace lp {

class ImageLibrary;
class SpriteRegistry;

// The daily reward's pictures, drawn in code:
//   "DailyBox0".."DailyBox2"              closed gift boxes (red, blue, green), 160 x 160
//   "DailyBoxBottom0".."DailyBoxBottom2"  the opened box's body, 160 x 120
//   "DailyBoxLid0".."DailyBoxLid2"        the opened box's lid with its bow, 170 x 90
//   "DailyGoodsCoin", "DailyGoodsRefresh", "DailyGoodsMagic", "DailyGoodsBrush"
//                                         the reward items on their coloured discs, 128 x 128
//   "DailyLight"                          soft rays behind the reward item (white), 256 x 256
void RegisterLoginSprites(SpriteRegistry& sprites, ImageLibrary& images);

}  // namespace lp
