#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelRecords.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace lp {

class BoardHost;
class HitBox;
class ImageView;
class Label;
class Node;

// The corner piece of a finished cell; Top is the row above (y + 1), Bottom the row below.
enum class GridDirection { None = -1, LeftTop = 0, RightTop = 1, LeftBottom = 2, RightBottom = 3 };

class GridLetter;
// A trace: cells in the order traced. The level screen keeps the list object it showed last, so
// a list extended in place is told apart from a new one by identity.
using LinkLetterList = std::vector<GridLetter*>;
using SharedLinkLetters = std::shared_ptr<LinkLetterList>;

// Draw orders of a cell's two layers.
inline constexpr int CellLayerIdle = 3;
inline constexpr int CellLayerPulse = 4;
inline constexpr int CellLayerGuide = 8;
inline constexpr int TextLayerIdle = 5;
inline constexpr int TextLayerGuide = 9;

// One square cell of the board: its grid position, its letter, the flags that tracing, boosters
// and the tutorial read and change, its looks and its three short animations. Lives on the cell
// node; the board reuses cells from one build to the next.
class GridLetter : public CloneableComponent<GridLetter> {
public:
    static constexpr const char* TypeName = "GridLetter";

    bool isNull = false;
    bool isLink = false;
    bool isMagic = false;
    bool isFinish = false;
    bool isGuide = false;
    std::string Letter;  // exactly as stored (WordLetter); "" for an empty cell
    int WordIndex = -1;  // index in its word's Letters; -1 when empty or never initialised
    Vec2 LetterPos;      // column from the left, row from the bottom
    // The placed-letter record shown. Kept as a copy: a re-layout replaces the level's letter
    // list while the cell still needs its old word.
    std::optional<LetterInfo> ThisInfo;

    // Bound parts (children of the cell node, found by name when the cell wakes).
    HitBox* LetterCollider = nullptr;  // on the cell node, tag "Letter"
    ImageView* LetterImage = nullptr;  // "LetterImage"
    Sprite LetterSprite;               // the idle tile
    Label* LetterText = nullptr;       // "LetterText"
    std::array<Color, 2> TextColors{Color::FromRgb(0x3b3355), Color::FromRgb(0xffffff)};
    std::array<ImageView*, 4>
        GridDirections{};         // "LeftTop", "RightTop", "LeftBottom", "RightBottom"
    Node* RightEffect = nullptr;  // "RightEffect"
    Node* MagicEffect = nullptr;  // "MagicEffect"
    float currentSize = 0.0f;
    bool normalLink = false;
    int linkedTimes = 0;  // SetLetterLinked calls, so a wobble can tell it was linked again

    // Where colours come from and whom the found pulse tells (set by the board).
    BoardHost* host = nullptr;

    void Awake() override;
    void OnCloned(const CloneMap& map) override;

    void InitGridInfo(const std::vector<WordInfo>& words, const std::vector<LetterInfo>& infos,
                      Vec2 pos, float size, bool isSetSize);
    void SetLetterSize();
    void InitNullGridInfo();
    void IsShowDirObject(bool show);
    void SetLetterLinked();
    // Whether a world point lies in the cell's slot of the grid: its own rectangle, unscaled, so
    // a pulse never makes it reach into the gap or onto a neighbour.
    bool IsInGridRect(Vec2 world) const;
    void SetLetterNormal();
    void SetLetterMagic();
    void ShowLetterMagicEffect();
    void LinkLetterRight(const Sprite& finishSprite, Color finishColor, GridDirection dir);
    void SetLetterFinished(const Sprite& finishSprite, Color finishColor, GridDirection dir);
    void LinkWrongAniamtion();
    void SetCanvsSortOrder(bool isAdd);

    // The cell layer's and the text layer's draw orders now.
    int CellSortOrder() const;
    int TextSortOrder() const;

private:
    void BindParts();
    void SetCellOrder(int order);
    void SetTextOrder(int order);
    Color DefaultTint() const;
    Color CurrentTint() const;
    void Pulse(float scaleTo, float half, bool isFound);
};

}  // namespace lp
