/*
 * Pairs the name of each content text of AllTextData with a pointer to that member, so that a
 * reader can walk the texts in a loop instead of naming them one by one. The table is constant and
 * reaches other code only through AllTextFields.
 */
#include "data/Languages.h"

#include <array>

namespace lp {

namespace {

// One token supplies both the string and the member pointer, so the two cannot drift apart:
// GameName gives "GameName" and &AllTextData::GameName. Renaming a member therefore also changes
// the Name that readers of the table see.
#define LP_TEXT_FIELD(name)       \
    TextField {                   \
#name, &AllTextData::name \
    }

// The size must match the number of entries: too small does not compile, while too large leaves
// trailing entries with an empty Name and a null Member.
const std::array<TextField, 59> TextFields = {
    LP_TEXT_FIELD(GameName),
    LP_TEXT_FIELD(Game_BRILLIANCE),
    LP_TEXT_FIELD(Game_Level),
    LP_TEXT_FIELD(Game_TileWord),
    LP_TEXT_FIELD(CombomText),
    LP_TEXT_FIELD(Extra_biaoti),
    LP_TEXT_FIELD(Extra_TipText),
    LP_TEXT_FIELD(Game_NoBrushWord),
    LP_TEXT_FIELD(Finish_Chapter),
    LP_TEXT_FIELD(Game_NoVideo),
    LP_TEXT_FIELD(Video_Title),
    LP_TEXT_FIELD(Video_ButtonText),
    LP_TEXT_FIELD(Video_NoWatch),
    LP_TEXT_FIELD(Video_DoubleButton),
    LP_TEXT_FIELD(Game_Reward),
    LP_TEXT_FIELD(Setting_Title),
    LP_TEXT_FIELD(Setting_Privacy),
    LP_TEXT_FIELD(Setting_Music),
    LP_TEXT_FIELD(Setting_Sound),
    LP_TEXT_FIELD(Setting_Language),
    LP_TEXT_FIELD(Setting_Support),
    LP_TEXT_FIELD(Setting_Credits),
    LP_TEXT_FIELD(Shop_Title),
    LP_TEXT_FIELD(Game_LastLevel),
    LP_TEXT_FIELD(Rate_biaoti),
    LP_TEXT_FIELD(Guide_L1W1Tips),
    LP_TEXT_FIELD(Guide_L1W2Tips),
    LP_TEXT_FIELD(Guide_L1W3Title),
    LP_TEXT_FIELD(Guide_L1W3Tips),
    LP_TEXT_FIELD(Guide_L1W3Button),
    LP_TEXT_FIELD(Guide_L2Tips),
    LP_TEXT_FIELD(Guide_L2Button),
    LP_TEXT_FIELD(Guide_L4W1Tips),
    LP_TEXT_FIELD(Guide_RefreshTips),
    LP_TEXT_FIELD(Guide_MagicTips),
    LP_TEXT_FIELD(Guide_BurshTips),
    LP_TEXT_FIELD(Guide_DropTry),
    LP_TEXT_FIELD(Guide_ExtraTips),
    LP_TEXT_FIELD(Guide_DropFree),
    LP_TEXT_FIELD(Skin_SkinButton),
    LP_TEXT_FIELD(Skin_PanelTitle),
    LP_TEXT_FIELD(Skin_PanelGroup),
    LP_TEXT_FIELD(Skin_PanelCustom),
    LP_TEXT_FIELD(Skin_GetThemeTips),
    LP_TEXT_FIELD(Skin_LevelUnlockTips),
    LP_TEXT_FIELD(Skin_VideoUnlockTips),
    LP_TEXT_FIELD(Daily_Title),
    LP_TEXT_FIELD(Daily_ChooseTips),
    LP_TEXT_FIELD(Daily_GiftTips),
    LP_TEXT_FIELD(Daily_Double),
    LP_TEXT_FIELD(Daily_NoVideo),
    LP_TEXT_FIELD(Daily_GetGift),
    LP_TEXT_FIELD(Game_NoSave),
    LP_TEXT_FIELD(Setting_Access),
    LP_TEXT_FIELD(Setting_Rate),
    LP_TEXT_FIELD(Setting_Quit),
    LP_TEXT_FIELD(Access_ColorSafe),
    LP_TEXT_FIELD(Access_HighContrast),
    LP_TEXT_FIELD(Access_ReducedMotion),
};

#undef LP_TEXT_FIELD

}  // namespace

// The span views the static array, so nothing is copied and it stays valid while the program runs.
std::span<const TextField> AllTextFields() {
    return TextFields;
}

}  // namespace lp
