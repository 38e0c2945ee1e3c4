/*
 * Builds and animates the letter grid of the current level and keeps it in step with the level
 * data held by the host. Activation creates the cells in GridLetters at scale zero, then centres
 * them and restores found words and Magic letters; SetGridPosition later makes them visible and
 * starts the entrance. A layout change reuses the same cells: each one looks up its letter's new
 * position, glides there and is then snapped to its final state. GridLetters, LevelData and
 * currentSize are shared by these steps, so they must be refreshed before any cell is positioned.
 */
#include "board/GridController.h"

#include <algorithm>

#include "board/BoardCells.h"
#include "board/BoardSprites.h"
#include "board/ExtraLetter.h"
#include "board/LinkController.h"
#include "data/AccessSettings.h"
#include "data/DataManager.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Text.h"

namespace lp {

GridController* GridController::instance = nullptr;

namespace {

// The procedural templates, made once and kept inert outside every scene.
const Node& ProceduralCell() {
    static const std::unique_ptr<Node> cell = MakeGridLetterNode(GetBoardSprites());
    return *cell;
}

const Node& ProceduralExtraLetter() {
    static const std::unique_ptr<Node> letter = MakeExtraLetterNode(GetBoardSprites());
    return *letter;
}

// A missing word matches nothing, not even an empty string.
bool SameWordIgnoringCase(const std::optional<std::string>& a, const std::string& b) {
    return a.has_value() && ToUpperUtf8(*a) == ToUpperUtf8(b);
}

}  // namespace

GridController::GridController() {
    instance = this;
}

// Only the registered board clears the pointer, so destroying an older board leaves a newer one
// registered.
GridController::~GridController() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GridController::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GridController::Start() {
    OnBoardActive();
}

// With no host it returns before setting started, so a later call can still build the board; after
// that, further calls do nothing.
void GridController::OnBoardActive() {
    if (started || host == nullptr) {
        return;
    }
    started = true;
    isCanLink.Hold(BoardInputReason::Entry);
    if (RefreshEffect != nullptr) {
        RefreshEffect->SetActive(false);
    }
    if (GridParent == nullptr) {
        GridParent = &GetNode().CreateChild("GridParent");
    }
    // Recorded before the grid is centred. InitLetterFinishMagic adds its offset to this value, so
    // repeated layouts do not drift.
    ParentDefaultPos = GridParent->localPosition;
    InitLetterGrid();
}

// Positions count cells from the origin of GridParent: with a cell side of 100, position (2, 0)
// has its centre at (250, 50).
Vec2 GridController::CellCentre(Vec2 pos) const {
    return {pos.x * currentSize + currentSize * 0.5f, pos.y * currentSize + currentSize * 0.5f};
}

// The comparison is exact, which suits whole-number grid positions. Cells parked at (-1, -1) by a
// refresh are not found by a real position.
GridLetter* GridController::CellAt(Vec2 pos) const {
    for (GridLetter* cell : GridLetters) {
        if (cell->LetterPos.x == pos.x && cell->LetterPos.y == pos.y) {
            return cell;
        }
    }
    return nullptr;
}

std::optional<Vec2> GridController::CellWorldCentre(int x, int y) const {
    const GridLetter* cell = CellAt(Vec2{static_cast<float>(x), static_cast<float>(y)});
    if (cell == nullptr) {
        return std::nullopt;
    }
    return cell->GetNode().WorldPosition();
}

// Reuses the child at this index when it is a cell, otherwise clones the template into that place.
// Either way the cell gets scale zero and stays invisible until SetGridPosition gives it full
// scale.
GridLetter& GridController::MakeCell(size_t index) {
    if (index < GridParent->ChildCount()) {
        Node& existing = GridParent->Child(index);
        if (GridLetter* cell = existing.GetComponent<GridLetter>()) {
            existing.scale = {0.0f, 0.0f};
            existing.SetActive(true);
            return *cell;
        }
    }
    const Node& prototype = CellTemplate != nullptr ? *CellTemplate : ProceduralCell();
    Node& made = Node::Instantiate(prototype, *GridParent);
    made.SetSiblingIndex(static_cast<int>(index));
    made.scale = {0.0f, 0.0f};
    return *made.GetComponent<GridLetter>();
}

void GridController::InitLetterGrid() {
    GridLetters.clear();
    LevelData = &host->CurrentLevel();
    // Equal counts mean that no word is left to find, so the level ends here with GridLetters
    // empty. A level without words also takes this path, as 0 equals 0.
    if (LevelData->FinalWords.size() == LevelData->WordsInfo.size()) {
        host->FinishGameEvent();
        return;
    }
    LettersInfo = LevelData->LettersInfo;
    const int sizeX = LevelData->GridSizeX;
    const int sizeY = LevelData->GridSizeY;
    // The longer side fills the board width: a 6 x 5 grid gets cells of 100, a 5 x 8 grid cells of
    // 75. The 1 prevents a division by zero for an empty grid.
    currentSize = BoardWidth / static_cast<float>(std::max({sizeX, sizeY, 1}));
    // Hide everything first, so children left over from a larger grid stay hidden; MakeCell turns
    // the needed ones back on.
    for (size_t i = 0; i < GridParent->ChildCount(); ++i) {
        GridParent->Child(i).SetActive(false);
    }
    for (int y = 0; y < sizeY; ++y) {
        for (int x = 0; x < sizeX; ++x) {
            // Cells are numbered row by row: with five columns, (3, 2) is index 13.
            const size_t k = static_cast<size_t>(y * sizeX + x);
            GridLetter& cell = MakeCell(k);
            cell.host = host;
            cell.InitGridInfo(LevelData->WordsInfo, LettersInfo,
                              Vec2{static_cast<float>(x), static_cast<float>(y)}, currentSize,
                              true);
            GridLetters.push_back(&cell);
        }
    }
    InitLetterFinishMagic();
}

void GridController::InitLetterFinishMagic() {
    // Half the unused space goes on each side. A 5 x 8 grid with cells of 75 measures 375 x 600,
    // which gives moveX 112.5 and moveY 50.
    const float moveY = (BoardHeight - currentSize * static_cast<float>(LevelData->GridSizeY)) / 2;
    const float moveX = (BoardWidth - currentSize * static_cast<float>(LevelData->GridSizeX)) / 2;
    GridParent->localPosition =
        ParentDefaultPos + Vec2{moveX > 0 ? moveX : 0.0f, moveY > 0 ? moveY : 0.0f};
    // Found words come first because a finished cell refuses SetLetterMagic, so a Magic letter
    // inside a found word keeps its band.
    DrawFoundWords();

    if (!LevelData->MaigicLetters.empty()) {
        const int n = static_cast<int>(LevelData->MaigicLetters.size());
        const std::optional<std::string>& magicWord = LevelData->MaigicLetters.front().Word;
        auto word = std::find_if(LevelData->WordsInfo.begin(), LevelData->WordsInfo.end(),
                                 [&](const WordInfo& w) { return w.Word == magicWord; });
        if (word == LevelData->WordsInfo.end()) {
            LogWarning("board: the Magic word of level " + std::to_string(LevelData->LevelId) +
                       " is not placed; its letters are not revealed");
            return;
        }
        host->SetMagicWord(n, ToUpperUtf8(word->Word.value_or("")));
        // Only the number of Magic entries counts here, not their positions: three entries reveal
        // the first three letters of the word, and a count beyond the word's length is cut off.
        for (int i = 0; i < n && i < static_cast<int>(word->Letters.size()); ++i) {
            const auto [x, y] = DataManager::GetLetterPosition(word->Letters[i]);
            if (GridLetter* cell = CellAt(Vec2{x, y})) {
                cell->SetLetterMagic();
                // Draw the reveal at once (a no-op for finished or empty cells).
                cell->SetLetterNormal();
            }
        }
    }
}

void GridController::DrawFoundWords() {
    if (LevelData == nullptr || host == nullptr) {
        return;
    }
    LinkController* link = LinkController::instance;
    for (size_t i = 0; i < LevelData->FinalWords.size(); ++i) {
        // A found word without a saved colour takes colour index 0.
        const int colorIndex = i < LevelData->LinkColor.size() ? LevelData->LinkColor[i] : 0;
        const Color color = host->WordColor(colorIndex);
        const std::string& found = LevelData->FinalWords[i];
        auto word =
            std::find_if(LevelData->WordsInfo.begin(), LevelData->WordsInfo.end(),
                         [&](const WordInfo& w) { return SameWordIgnoringCase(w.Word, found); });
        if (word == LevelData->WordsInfo.end()) {
            LogWarning("board: found word '" + found + "' is not placed in level " +
                       std::to_string(LevelData->LevelId) + "; not drawn finished");
            continue;
        }
        if (link != nullptr) {
            link->SetLetterFinishState(word->Letters, color);
        }
    }
}

// Has two modes. On entry the cells are placed below the board at once and MoveGridLetter brings
// them up; on a refresh they tween from where they are to their new places.
void GridController::SetGridPosition() {
    TweenManager& tweens = GetEngine().Tweens();
    for (GridLetter* cell : GridLetters) {
        Node& node = cell->GetNode();
        const Vec2 pos = cell->LetterPos;
        const Vec2 target = CellCentre(pos);
        if (!isRefreshGrid) {
            node.scale = {1.0f, 1.0f};
            // Columns further right start lower: column 0 begins 1000 below its target, column 3
            // begins 1300 below.
            node.localPosition = {target.x, target.y - (pos.x * 100.0f + 1000.0f)};
        } else {
            tweens.LocalMoveTo(node, target, 0.7f);
            Node* nodePtr = &node;
            node.rotation = 0.0f;
            // Reduced motion: the cells glide to their new places without the turn.
            if (!AccessSettings::ReducedMotion()) {
                // Runs from 0 to -360 degrees in 0.68 s, just inside the 0.7 s after which
                // RefreshGridEvent sets the rotation back to 0.
                tweens.TweenFloat(
                    node, [nodePtr] { return nodePtr->rotation; },
                    [nodePtr](float value) { nodePtr->rotation = value; }, -360.0f, 0.68f);
            }
            tweens.SizeTo(node, Vec2{currentSize, currentSize}, 0.6f);
            // When the image sits on the cell node itself, the tween above already resizes it.
            if (cell->LetterImage != nullptr && &cell->LetterImage->GetNode() != &node) {
                tweens.SizeTo(cell->LetterImage->GetNode(), Vec2{currentSize, currentSize}, 0.6f);
            }
        }
    }
    if (!isRefreshGrid) {
        GetEngine().GetScheduler().StartRoutine(GetNode(), MoveGridLetter());
    }
}

Routine GridController::MoveGridLetter() {
    co_await WaitSeconds(0.75f);
    TweenManager& tweens = GetEngine().Tweens();
    float longest = 0.0f;
    int columns = 0;
    for (GridLetter* cell : GridLetters) {
        const float x = cell->LetterPos.x;
        // Later columns take slightly longer, 0.4 s for column 0 and 0.5 s for column 5, so the
        // rows land from left to right.
        const float time = 0.4f + 0.02f * x;
        tweens.LocalMoveTo(cell->GetNode(), CellCentre(cell->LetterPos), time);
        longest = std::max(longest, time);
        columns = std::max(columns, static_cast<int>(x) + 1);
    }
    Scheduler& scheduler = GetEngine().GetScheduler();
    for (int k = 0; k < columns; ++k) {
        // One sound per column, spread evenly over the longest move: with six columns and 0.5 s
        // they are about 0.083 s apart.
        scheduler.Invoke(GetNode(), "ShowGrid", longest / static_cast<float>(columns) * k,
                         [this] { host->PlaySound(BoardSound::ShowGrid); });
    }
    scheduler.Invoke(GetNode(), "BottomPartAnimation", longest,
                     [this] { host->BottomPartAnimation(); });
}

float GridController::ShowExtraLetters(const std::vector<GridLetter*>& letters) {
    host->PlaySound(BoardSound::LinkExtra);
    Node& parent = ExtraLetterParent != nullptr ? *ExtraLetterParent : GetNode();
    const Node& prototype =
        ExtraLetterTemplate != nullptr ? *ExtraLetterTemplate : ProceduralExtraLetter();
    float longest = 0.0f;
    for (size_t i = 0; i < letters.size(); ++i) {
        Node& made = Node::Instantiate(prototype, parent);
        ExtraLetter* flying = made.GetComponent<ExtraLetter>();
        if (flying == nullptr) {
            LogError("board: the flying-letter template has no ExtraLetter");
            made.Destroy();
            continue;
        }
        flying->host = host;
        longest = std::max(longest, flying->InitExtraLetterInfo(*letters[i], static_cast<int>(i)));
    }
    return longest;
}

// Runs as a chain of delayed calls: 0.3 s for the effect, 0.7 s for the glide, then 0.5 s of rest,
// so input stays held for about 1.5 s. The flag set here also makes SetGridPosition choose the
// glide.
void GridController::RefreshGridEvent() {
    isCanLink.Hold(BoardInputReason::Relayout);
    isRefreshGrid = true;
    host->RefreshLevelGrid();
    host->InitLevelDateInfo();
    if (RefreshEffect != nullptr) {
        // Switched off first so that an effect still active from an earlier refresh is activated
        // anew.
        RefreshEffect->SetActive(false);
        RefreshEffect->SetActive(true);
    }
    Scheduler& scheduler = GetEngine().GetScheduler();
    scheduler.Invoke(GetNode(), "RefreshGrid", 0.3f, [this] {
        // New positions and the new cell size must be in place before SetGridPosition reads them
        // for its targets.
        InitRefreshLetterGrid();
        SetGridPosition();
        GetEngine().GetScheduler().Invoke(GetNode(), "RefreshGridSettle", 0.7f, [this] {
            for (GridLetter* cell : GridLetters) {
                cell->GetNode().rotation = 0.0f;
                // The glide resized only the nodes; this also brings the hit box, font and corner
                // pieces to the new size.
                cell->SetLetterSize();
                cell->SetLetterNormal();
                cell->IsShowDirObject(true);
            }
            GetEngine().GetScheduler().Invoke(GetNode(), "RefreshGridDone", 0.5f, [this] {
                isCanLink.Release(BoardInputReason::Relayout);
            });
        });
    });
}

// Moves existing cells to the new layout by identity, not by position: the cell holding letter 2
// of a word goes to wherever letter 2 of that word now lies.
void GridController::InitRefreshLetterGrid() {
    LevelData = &host->CurrentLevel();
    LettersInfo = LevelData->LettersInfo;
    currentSize =
        BoardWidth / static_cast<float>(std::max({LevelData->GridSizeX, LevelData->GridSizeY, 1}));
    for (GridLetter* cell : GridLetters) {
        cell->IsShowDirObject(false);
        // An off-grid position keeps CellAt from returning a hidden cell for a place that now
        // belongs to another.
        const auto park = [cell] { cell->LetterPos = {-1.0f, -1.0f}; };
        if (cell->isNull || !cell->ThisInfo) {
            park();
            continue;
        }
        const std::optional<std::string> oldWord = cell->ThisInfo->Word;
        auto word = std::find_if(LevelData->WordsInfo.begin(), LevelData->WordsInfo.end(),
                                 [&](const WordInfo& w) { return w.Word == oldWord; });
        if (word == LevelData->WordsInfo.end() || cell->WordIndex < 0 ||
            cell->WordIndex >= static_cast<int>(word->Letters.size())) {
            LogWarning("board: a cell of '" + oldWord.value_or("") +
                       "' has no place in the new layout; hidden");
            cell->InitNullGridInfo();
            park();
            continue;
        }
        const auto [x, y] = DataManager::GetLetterPosition(word->Letters[cell->WordIndex]);
        // Passing false leaves the node's size alone, so SetGridPosition can tween from the old
        // size to the new one.
        cell->InitGridInfo(LevelData->WordsInfo, LettersInfo, Vec2{x, y}, currentSize, false);
        cell->GetNode().SetAsLastSibling();
    }
    InitLetterFinishMagic();
}

// All cells start falling together but take different times, so the top right corner leaves first.
// In a 6 x 5 grid the cell at (5, 4) takes 0.4 s and the one at (0, 0) takes 1.3 s.
void GridController::LeaveSceneGridLetter(std::function<void()> action) {
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (const GridLetter* cell : GridLetters) {
        maxX = std::max(maxX, cell->LetterPos.x);
        maxY = std::max(maxY, cell->LetterPos.y);
    }
    TweenManager& tweens = GetEngine().Tweens();
    float longest = 0.0f;
    for (GridLetter* cell : GridLetters) {
        const Vec2 pos = cell->LetterPos;
        Node& node = cell->GetNode();
        const float time = (maxX - pos.x) * 0.1f + 0.4f + (maxY - pos.y) * 0.1f;
        tweens.LocalMoveTo(node, node.localPosition - Vec2{0.0f, pos.x * 100.0f + 1000.0f}, time);
        longest = std::max(longest, time);
    }
    // The action runs 0.6 s before the slowest cell is done, after 0.7 s in a 6 x 5 grid. The
    // lower limit of 0 covers an empty grid.
    GetEngine().GetScheduler().Invoke(GetNode(), "LeaveScene", std::max(0.0f, longest - 0.6f),
                                      [action = std::move(action)] {
                                          if (action) {
                                              action();
                                          }
                                      });
}

}  // namespace lp
