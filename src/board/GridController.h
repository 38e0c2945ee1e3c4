#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardInput.h"
#include "board/GridLetter.h"
#include "data/LevelRecords.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace lp {

class Node;

// The board of the level screen: builds one cell per grid position of the level in progress,
// sizes and centres the grid in the 600 x 700 board area, brings the cells in (the letter-show),
// restores found words and Magic letters, re-lays the cells when the layout is replaced, sends
// the leave animation and launches the flying letters of an extra word. Owns board input.
//
// Lives on the board node of the level screen. GridParent's local position is the lower-left
// corner of the board area.
class GridController : public Component {
public:
    static GridController* instance;

    static constexpr float BoardWidth = 600.0f;
    static constexpr float BoardHeight = 700.0f;

    GridController();
    ~GridController() override;

    Node* GridParent = nullptr;
    const Node* CellTemplate = nullptr;  // one cell; the procedural cell when null
    Node* ExtraLetterParent = nullptr;
    const Node* ExtraLetterTemplate = nullptr;  // one flying letter; procedural when null
    Node* RefreshEffect = nullptr;
    // Board input (see BoardInput): on only while no reason holds it.
    BoardInput isCanLink;
    CurrentLevelData* LevelData = nullptr;
    std::vector<GridLetter*> GridLetters;
    float currentSize = 0.0f;
    bool isRefreshGrid = false;
    Vec2 ParentDefaultPos;
    std::vector<LetterInfo> LettersInfo;

    BoardHost* host = nullptr;

    // First activation: board input off, RefreshEffect hidden, ParentDefaultPos recorded, cells
    // built. (Call OnBoardActive yourself when the host is set after the node woke.)
    void Start() override;
    void OnBoardActive();
    void OnDestroy() override;

    void InitLetterGrid();
    void InitLetterFinishMagic();
    // Draws the found words of the level in progress finished, each in its saved colour (also
    // after the colour tables changed).
    void DrawFoundWords();
    void SetGridPosition();
    Routine MoveGridLetter();
    float ShowExtraLetters(const std::vector<GridLetter*>& letters);
    void RefreshGridEvent();
    void InitRefreshLetterGrid();
    void LeaveSceneGridLetter(std::function<void()> action);

    // The first cell of GridLetters at that grid position, or null.
    GridLetter* CellAt(Vec2 pos) const;
    // A cell's target centre inside GridParent.
    Vec2 CellCentre(Vec2 pos) const;
    // Canvas centre of the cell at grid position (x, y), for the automation runner's trace.
    std::optional<Vec2> CellWorldCentre(int x, int y) const;

private:
    GridLetter& MakeCell(size_t index);
    bool started = false;
};

}  // namespace lp
