/*
 * Turns pointer input over the letter grid into an ordered list of cells, has the host judge it,
 * and plays out the verdict. Update drives this: a press starts LinkLetters, a hold feeds
 * AddSelectedLetter, and a lift runs CheckLinkWordIsTrue, which picks the found, extra, empty or
 * wrong outcome. The found, extra and wrong outcomes hold isCanLink under the Word reason, and
 * Update ignores the pointer while isCanLink is off. LinkLetters is shared with the host and with
 * running routines, so an outcome swaps in a new list rather than clearing the old one.
 */
#include "board/LinkController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/BoardSprites.h"
#include "board/GridController.h"
#include "platform/Engine.h"
#include "platform/HitBox.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Text.h"

namespace lp {

LinkController* LinkController::instance = nullptr;

namespace {

// Directions of the detour walk, in the order of its cycle.
enum Direction { Left = 0, Up = 1, Right = 2, Down = 3 };
constexpr float DirectionStep[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

// Null counts as blocked, so CellAt's result can be passed straight in. The detour walk marks its
// own cells with isLink, which keeps it from entering them twice.
bool Blocked(const GridLetter* cell) {
    return cell == nullptr || cell->isNull || cell->isLink || cell->isFinish;
}

}  // namespace

int FinishSpriteIndex(bool up, bool left, bool right, bool down) {
    // Indexed by up * 8 + left * 4 + right * 2 + down.
    static constexpr int Table[16] = {14, 2, 0, 11, 1, 12, 4, 5, 3, 7, 10, 8, 13, 9, 6, 14};
    // Up and down give 8 + 1 = 9, and Table[9] is 7; left and right give 4 + 2 = 6, hence 4. No
    // neighbours (0) and all four (15) share sprite 14.
    return Table[(up ? 8 : 0) + (left ? 4 : 0) + (right ? 2 : 0) + (down ? 1 : 0)];
}

// A corner needs two adjacent sides inside the word and the diagonal between them outside it. The
// parameter order differs from FinishSpriteIndex (down is second here, last there), and since all
// are bools the compiler accepts a mix-up.
GridDirection FinishCorner(bool up, bool down, bool left, bool right, bool upLeft, bool upRight,
                           bool downLeft, bool downRight) {
    if (down && right && !downRight) {
        return GridDirection::RightBottom;
    }
    if (down && left && !downLeft) {
        return GridDirection::LeftBottom;
    }
    if (up && right && !upRight) {
        return GridDirection::RightTop;
    }
    if (up && left && !upLeft) {
        return GridDirection::LeftTop;
    }
    return GridDirection::None;
}

LinkController::LinkController() {
    instance = this;
}

LinkController::~LinkController() {
    // An older controller that dies after a newer one was built must leave the newer pointer in
    // place.
    if (instance == this) {
        instance = nullptr;
    }
}

GridController* LinkController::Board() const {
    return board != nullptr ? board : GridController::instance;
}

BoardHost* LinkController::Host() const {
    if (host != nullptr) {
        return host;
    }
    GridController* grid = Board();
    return grid != nullptr ? grid->host : nullptr;
}

void LinkController::Start() {
    LinkLetters = std::make_shared<LinkLetterList>();
    IsLinkingWord = false;
}

void LinkController::DrawAllNormal() {
    if (GridController* grid = Board()) {
        for (GridLetter* cell : grid->GridLetters) {
            cell->SetLetterNormal();
        }
    }
}

void LinkController::Update(float /*dt*/) {
    GridController* grid = Board();
    BoardHost* game = Host();
    if (grid == nullptr || game == nullptr || !grid->isCanLink) {
        return;
    }
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    TouchPos = input.PointerPosition();
    MousePos = TouchPos;  // the canvas is the world
    MouseHitPos = MousePos;

    const auto hitLetter = [&]() -> GridLetter* {
        engine.HitTest(MouseHitPos, HitObjects);
        // The hit box follows the cell's pulse; only the cell's own grid slot counts.
        for (HitBox* hit : HitObjects) {
            if (hit->tag == "Letter") {
                GridLetter* cell = hit->GetNode().GetComponent<GridLetter>();
                if (cell != nullptr && cell->IsInGridRect(MouseHitPos)) {
                    return cell;
                }
            }
        }
        return nullptr;
    };

    if (input.PointerDown() && !IsLinkingWord) {
        GridLetter* cell = hitLetter();
        if (cell == nullptr || cell->isFinish || cell->isNull) {
            return;
        }
        // Any press on a playable cell hides the hand, even outside the tutorial step. In that
        // case no trace starts, so guidePressHeld has to bring the hand back on the lift.
        if (game->IsGuide()) {
            game->SetHandIsShow(false);
            if (!cell->isGuide) {
                guidePressHeld = true;  // the hand comes back when this finger lifts
                return;
            }
        }
        LinkLetters->push_back(cell);
        IsLinkingWord = true;
        DrawAllNormal();
        game->ShowLinkWord(LinkLetters, true);
    } else if (input.PointerHeld() && IsLinkingWord) {
        GridLetter* cell = hitLetter();
        if (cell != nullptr && AddSelectedLetter(cell)) {
            DrawAllNormal();
            game->ShowLinkWord(LinkLetters, false);
        }
    } else if (input.PointerUp() && IsLinkingWord) {
        IsLinkingWord = false;
        CheckLinkWordIsTrue();
    } else if (input.PointerUp() && guidePressHeld) {
        guidePressHeld = false;
        if (game->IsGuide()) {
            game->SetHandIsShow(true);
        }
    }
}

// During a tutorial step the cell is dereferenced, so callers must rule out null first.
bool LinkController::OutsideGuide(const GridLetter* cell) const {
    const BoardHost* game = Host();
    return game != nullptr && game->IsGuide() && !cell->isGuide;
}

bool LinkController::AddSelectedLetter(GridLetter* letter) {
    if (letter == nullptr || letter->isFinish || letter->isNull || OutsideGuide(letter)) {
        return false;
    }
    if (LinkLetters->empty()) {
        LinkLetters->push_back(letter);
        return true;
    }
    GridLetter* last = LinkLetters->back();
    const Vec2 from = last->LetterPos;
    const Vec2 to = letter->LetterPos;
    // Offsets below one grid unit on both axes mean the finger still rests on the last cell; false
    // spares a redraw.
    if (std::fabs(from.x - to.x) < 1.0f && std::fabs(from.y - to.y) < 1.0f) {
        return false;
    }

    // Backtrack to the first occurrence of the cell.
    auto seen = std::find(LinkLetters->begin(), LinkLetters->end(), letter);
    if (seen != LinkLetters->end()) {
        // A trace A B C D whose finger returns to B becomes A B: seen + 1 keeps the revisited cell
        // itself. This test precedes the fill, which would otherwise append the cell again.
        SharedLinkLetters shorter = SpareList();
        shorter->assign(LinkLetters->begin(), seen + 1);
        ReplaceLinkLetters(std::move(shorter));
        return true;
    }

    // Straight fill along the column or the row.
    GridController* grid = Board();
    if (grid != nullptr && (from.x == to.x || from.y == to.y)) {
        // One component is 0 here, so the walk moves one unit at a time along a single axis: from
        // (1, 2) to (1, 5) the step is (0, 1), collecting (1, 3), (1, 4) and (1, 5).
        const Vec2 step{to.x > from.x ? 1.0f : (to.x < from.x ? -1.0f : 0.0f),
                        to.y > from.y ? 1.0f : (to.y < from.y ? -1.0f : 0.0f)};
        LinkLetterList& fill = fillLetters;
        fill.clear();
        bool open = true;
        for (Vec2 pos = from + step;; pos = pos + step) {
            GridLetter* cell = grid->CellAt(pos);
            if (cell == nullptr || cell->isNull || cell->isFinish || OutsideGuide(cell)) {
                open = false;
                break;
            }
            fill.push_back(cell);
            if (pos.x == to.x && pos.y == to.y) {
                break;
            }
        }
        if (open) {
            SharedLinkLetters grown = SpareList();
            grown->assign(LinkLetters->begin(), LinkLetters->end());
            grown->insert(grown->end(), fill.begin(), fill.end());
            ReplaceLinkLetters(std::move(grown));
            return true;
        }
    }

    // Detour walk, extending the trace in place.
    addnum = 1;
    SharedLinkLetters out;
    return StepToward(last, letter, LinkLetters, out);
}

SharedLinkLetters LinkController::SpareList() {
    // The list is reused only when nothing else holds it, because another holder may still read
    // the old cells. Moving it out leaves spareLetters null, so one list cannot be handed out
    // twice.
    if (spareLetters && spareLetters.use_count() == 1 && spareLetters != LinkLetters) {
        SharedLinkLetters spare = std::move(spareLetters);
        spare->clear();
        return spare;
    }
    return std::make_shared<LinkLetterList>();
}

void LinkController::ReplaceLinkLetters(SharedLinkLetters next) {
    spareLetters = std::exchange(LinkLetters, std::move(next));
}

// Left wins over up, up over right, and down is what remains. From (2, 2) to (3, 3) the walk goes
// up to (2, 3), then right; to (3, 1) it goes right to (3, 2), then down.
bool LinkController::StepToward(GridLetter* from, GridLetter* target,
                                const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    const Vec2 a = from->LetterPos;
    const Vec2 b = target->LetterPos;
    int direction = Down;
    if (b.x < a.x) {
        direction = Left;
    } else if (b.y > a.y) {
        direction = Up;
    } else if (b.x > a.x) {
        direction = Right;
    }
    return Step(direction, from, target, letters, outLetters);
}

bool LinkController::Step(int direction, GridLetter* current, GridLetter* target,
                          const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    outLetters = letters;
    if (addnum > 4) {
        return false;
    }
    // The lower edges are caught before CellAt is asked; beyond the upper ones a null cell counts
    // as Blocked. Either way the walk takes the next direction of the cycle.
    if (direction == Left && current->LetterPos.x <= 0) {
        ++addnum;
        return Step(Up, current, target, letters, outLetters);
    }
    if (direction == Down && current->LetterPos.y <= 0) {
        ++addnum;
        return Step(Left, current, target, letters, outLetters);
    }
    GridController* grid = Board();
    const Vec2 next =
        current->LetterPos + Vec2{DirectionStep[direction][0], DirectionStep[direction][1]};
    GridLetter* neighbour = grid != nullptr ? grid->CellAt(next) : nullptr;
    // Blocked runs first and filters out null, which OutsideGuide cannot take during a tutorial
    // step. The turn is made on the spot, from the same cell.
    if (Blocked(neighbour) || OutsideGuide(neighbour)) {
        ++addnum;
        return Step((direction + 1) % 4, current, target, letters, outLetters);
    }
    // Marking the cell keeps the walk from re-entering it. Each call thus uses up a free cell or
    // raises addnum, so the recursion ends.
    neighbour->isLink = true;
    letters->push_back(neighbour);
    if (neighbour == target) {
        return true;
    }
    // The direction is chosen afresh from the new cell, but addnum carries on, so turns spent
    // earlier still count.
    return StepToward(neighbour, target, letters, outLetters);
}

// This and the three wrappers after it start a walk in a fixed first direction. None of them
// resets addnum, so the caller sets the turn budget beforehand.
bool LinkController::LetterXMinus(GridLetter* current, GridLetter* target,
                                  const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    return Step(Left, current, target, letters, outLetters);
}

bool LinkController::LetterYAdd(GridLetter* current, GridLetter* target,
                                const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    return Step(Up, current, target, letters, outLetters);
}

bool LinkController::LetterXAdd(GridLetter* current, GridLetter* target,
                                const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    return Step(Right, current, target, letters, outLetters);
}

bool LinkController::LetterYMinus(GridLetter* current, GridLetter* target,
                                  const SharedLinkLetters& letters, SharedLinkLetters& outLetters) {
    return Step(Down, current, target, letters, outLetters);
}

// The trace shares ownership of the list passed in, so its cells stay readable after LinkLetters
// has been replaced.
TracedWord LinkController::SpellTrace(SharedLinkLetters cells) {
    TracedWord trace{std::move(cells), {}, {}};
    for (const GridLetter* cell : *trace.Cells) {
        trace.Word += cell->Letter;
    }
    trace.UpperWord = ToUpperUtf8(trace.Word);
    return trace;
}

void LinkController::CheckLinkWordIsTrue() {
    BoardHost* game = Host();
    if (Board() == nullptr || game == nullptr) {
        return;
    }
    // The level screen judges, records, logs and saves; the board shows the outcome.
    const TracedWord trace = SpellTrace(LinkLetters);
    LinkWordFlags flags;
    if (game->CheckLinkWordFinish(trace, flags)) {
        ShowFoundWord(trace, flags);
    } else if (flags.isExtra) {
        ShowExtraWord(flags.isExtraFull);
    } else if (LinkLetters->empty()) {
        LinkLetters = std::make_shared<LinkLetterList>();
        Board()->isCanLink.Release(BoardInputReason::Word);
    } else {
        ShowWrongWord(flags.isExtraed);
    }
    IsLinkingWord = false;
}

bool LinkController::IsTracedOverOtherWords(const TracedWord& trace) const {
    BoardHost* game = Host();
    const WordInfo* placed = nullptr;
    for (const WordInfo& candidate : game->CurrentLevel().WordsInfo) {
        if (candidate.Word && ToUpperUtf8(*candidate.Word) == trace.UpperWord) {
            placed = &candidate;
            break;
        }
    }
    if (placed == nullptr) {
        LogWarning("board: found word '" + trace.Word + "' has no placed word; kept as traced");
        return false;
    }
    // Every cell must belong to the found word's own placed letters, in order.
    const LinkLetterList& cells = *trace.Cells;
    const auto wordOf = [](const GridLetter* cell) {
        return cell->ThisInfo ? cell->ThisInfo->Word : std::optional<std::string>{};
    };
    // The first cell is the reference, so the loop begins at 1 and a single cell yields false. A
    // trace longer than the placed word returns true, and that size test must stand before
    // Letters[i] is read.
    for (size_t i = 1; i < cells.size(); ++i) {
        if (wordOf(cells[i]) != wordOf(cells[0]) || i >= placed->Letters.size() ||
            placed->Letters[i].Word != wordOf(cells[i])) {
            return true;
        }
    }
    return false;
}

void LinkController::ShowFoundWord(const TracedWord& trace, const LinkWordFlags& flags) {
    GridController* grid = Board();
    BoardHost* game = Host();
    grid->isCanLink.Hold(BoardInputReason::Word);
    game->PlaySound(BoardSound::LinkRight);
    // The re-lay comes before the finish look is applied, because the sprites depend on where the
    // cells stand.
    if (IsTracedOverOtherWords(trace)) {
        grid->RefreshGridEvent();
    }
    SetLetterFinishState(*trace.Cells);
    game->RefreshLinkColor();
    DrawAllNormal();
    LinkLetters = std::make_shared<LinkLetterList>();
    Scheduler& scheduler = GetEngine().GetScheduler();
    // Without finishcombo the tutorial follow-up comes after 0.42 s and the game end, if due,
    // after 0.82 s; with it they come after 1.2 s and 1.6 s.
    const float a = flags.finishcombo ? 1.1f : 0.32f;
    if (flags.finishgame) {
        scheduler.Invoke(GetNode(), "GameFinidhEvent", a + 0.5f, [this] { GameFinidhEvent(); });
    }
    scheduler.Invoke(GetNode(), "GuideFollowUp", a + 0.1f, [this] {
        if (BoardHost* h = Host()) {
            h->GuideFollowUp();
        }
    });
}

void LinkController::ShowExtraWord(bool isExtraFull) {
    GridController* grid = Board();
    grid->isCanLink.Hold(BoardInputReason::Word);
    const float t = grid->ShowExtraLetters(*LinkLetters);
    GetEngine().GetScheduler().Invoke(GetNode(), "ExtraLettersDone", t, [this, isExtraFull] {
        LinkLetters = std::make_shared<LinkLetterList>();
        if (GridController* g = Board()) {
            g->isCanLink.Release(BoardInputReason::Word);
        }
        if (BoardHost* h = Host()) {
            h->PlayExtraValueAnimation(isExtraFull);
        }
        DrawAllNormal();
    });
}

void LinkController::ShowWrongWord(bool isExtraed) {
    BoardHost* game = Host();
    if (game->IsGuide()) {
        game->SetHandIsShow(true);
    }
    game->PlaySound(isExtraed ? BoardSound::ExtraRepeat : BoardSound::LinkWrong);
    Board()->isCanLink.Hold(BoardInputReason::Word);
    GetEngine().GetScheduler().StartRoutine(
        GetNode(), LinkWordWrongEvent(LinkLetters, static_cast<int>(LinkLetters->size()) - 1));
}

// Runs from the last cell to the first by awaiting itself with index - 1. Four cells start at
// about 0, 0.05, 0.1 and 0.15 s, and the cleanup follows at about 0.2 s. The list is taken by
// value because a reference could dangle across a wait.
Routine LinkController::LinkWordWrongEvent(SharedLinkLetters letters, int index) {
    if (index >= 0 && index < static_cast<int>(letters->size())) {
        (*letters)[index]->LinkWrongAniamtion();
    }
    co_await WaitSeconds(0.05f);
    if (index <= 0) {
        LinkLetters = std::make_shared<LinkLetterList>();
        if (GridController* grid = Board()) {
            grid->isCanLink.Release(BoardInputReason::Word);
        }
        DrawAllNormal();
    } else {
        co_await LinkWordWrongEvent(std::move(letters), index - 1);
    }
}

void LinkController::GameFinidhEvent() {
    if (BoardHost* game = Host()) {
        game->FinishGameEvent();
    }
}

// Neighbours are looked up by position among the given cells only, so adjacent cells of other
// words don't count. A bend with just up and right gives 8 + 2 = 10 and sprite 10, plus RightTop
// when the cell diagonally between them is not in the list.
Sprite LinkController::GetFinishSprite(const GridLetter& letter,
                                       const std::vector<GridLetter*>& letters,
                                       GridDirection& dir) const {
    const Vec2 p = letter.LetterPos;
    const auto has = [&](float dx, float dy) {
        return ThePositionIsHave(p + Vec2{dx, dy}, letters);
    };
    const bool up = has(0, 1);
    const bool down = has(0, -1);
    const bool left = has(-1, 0);
    const bool right = has(1, 0);
    dir = FinishCorner(up, down, left, right, has(-1, 1), has(1, 1), has(-1, -1), has(1, -1));
    const int index = FinishSpriteIndex(up, left, right, down);
    const Sprite& chosen = LetterFinishSprites[static_cast<size_t>(index)];
    return chosen ? chosen : GetBoardSprites().FinishSprites[static_cast<size_t>(index)];
}

bool LinkController::ThePositionIsHave(Vec2 pos, const std::vector<GridLetter*>& letters) {
    return std::any_of(letters.begin(), letters.end(), [&](const GridLetter* cell) {
        return cell->LetterPos.x == pos.x && cell->LetterPos.y == pos.y;
    });
}

void LinkController::SetLetterFinishState(const std::vector<GridLetter*>& letters) {
    BoardHost* h = Host();
    const Color color = h != nullptr ? h->WordColor(h->CurrentColorIndex()) : Color{};
    for (GridLetter* cell : letters) {
        GridDirection dir = GridDirection::None;
        const Sprite sprite = GetFinishSprite(*cell, letters, dir);
        cell->LinkLetterRight(sprite, color, dir);
    }
}

void LinkController::SetLetterFinishState(const std::vector<LetterInfo>& infos, Color color) {
    GridController* grid = Board();
    if (grid == nullptr) {
        return;
    }
    // The full list is built before any sprite is chosen, because each sprite depends on the
    // neighbours. A position without a cell is left out and does not count as a neighbour.
    std::vector<GridLetter*> cells;
    for (const LetterInfo& info : infos) {
        if (GridLetter* cell = grid->CellAt(
                Vec2{static_cast<float>(info.LetterPosX), static_cast<float>(info.LetterPosY)})) {
            cells.push_back(cell);
        }
    }
    for (GridLetter* cell : cells) {
        GridDirection dir = GridDirection::None;
        const Sprite sprite = GetFinishSprite(*cell, cells, dir);
        cell->SetLetterFinished(sprite, color, dir);
    }
}

}  // namespace lp
