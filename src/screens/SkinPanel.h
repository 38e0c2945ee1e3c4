#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Node.h"
#include "screens/PanelManager.h"

namespace lp {

class ImageView;
class Label;
class ScrollView;
class SkinManager;

// Where a row of the theme panel scrolls to (its content's x): the chosen tile comes into view
// as the middle one of the three whole tiles the row shows, or as near the middle as the row's
// ends allow, so a row always rests on whole tiles. n is the place of the chosen tile in the row
// (the group row follows the chosen group theme, the two custom rows the current background and
// effect while a custom tile is chosen): -186 (n - 2), kept within [186 (3 - tileCount), 0].
float SkinRowContentX(int row, int tileCount, int skinId, int bgId, int effectId);

// The theme panel: three horizontally scrolling rows of tiles (group themes, backgrounds,
// effects), made from the catalogue, with an arrow pair per row, the tip balloon and the close
// button. Made from the "Themes/SkinPanel" template under a screen's panel parent on first use,
// then hidden and shown again; reached through `instance`.
class SkinPanel : public PanelManager {
public:
    static SkinPanel* instance;
    static constexpr const char* TemplateName = "Themes/SkinPanel";
    static constexpr const char* TileTemplateName = "Themes/SkinTile";
    // Each tile sits in a cell of TileSpacing units, and a row's view is VisibleTiles cells
    // wide (the layout's rows are 558 units), so a row resting on a cell edge shows only whole
    // tiles.
    static constexpr float TileSpacing = 186.0f;
    static constexpr int VisibleTiles = 3;
    static constexpr float RowMoveSeconds = 0.5f;
    // Rows of a newly chosen background picture drawn each frame while the panel is open, so
    // that closing the panel finds it ready instead of drawing it all in one frame.
    static constexpr int PictureRowsPerFrame = 64;

    // The panel under panelParent (made on first use), in front of its siblings and opened;
    // closeEvent runs when it is closed (the level screen gives board input back there).
    static SkinPanel& Open(Node& panelParent, std::function<void()> closeEvent = {});

    ImageView* TitleImage = nullptr;
    Label* TitleText = nullptr;
    Label* GroupText = nullptr;
    Label* CustomText = nullptr;
    NodeRef ThemeTipsObj;
    Label* ThemeTipsText = nullptr;
    Sprite LockSprites;
    Sprite CheckedSprites;
    std::vector<SkinManager*> SkinGoodsObjs;
    // Row contents: 0 group themes, 1 backgrounds, 2 effects; each row's tiles in id order.
    std::array<NodeRef, 3> SkinContents;
    std::array<ScrollView*, 3> SkinRows{};
    std::function<void()> CloseEvent;

    ~SkinPanel() override;

    // Draws every tile and the texts, and places the rows: at once, with scrolling off during
    // the opening animation, when opening (isInit); otherwise the row changeindex glides there.
    void InitSkinPanelInfo(bool isInit, int changeindex);
    // The tip balloon over a tile: grows in, holds, fades while rising; overEvent at the end.
    void ShowThemeTipsObject(Node& goods, std::string tipstext,
                             std::function<void()> overEvent = {});
    float GetContentXValue(int index) const;
    // The arrows: left shows the previous tile, right the next, each to a cell edge (a row left
    // between cells by a drag moves to the nearer edge first, then one cell).
    void OnArrowButtonClick(int row, bool left);
    void OnCloseButtonClick();

    // Each row's content x (the automation's "skinRows").
    std::array<float, 3> RowPositions() const;

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void BindElements();
    void BuildTiles();
    int TileCount(int row) const;

    bool bound = false;
};

}  // namespace lp
