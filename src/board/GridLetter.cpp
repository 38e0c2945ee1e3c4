/*
 * Holds the state and look of one board cell, from its idle tile through linked and Magic looks to
 * a piece of a finished word's band. InitGridInfo resets the cell and fills it from the level
 * data; the other methods then change flags, sprite, colours and tweens. The finished and empty
 * flags act as locks: linking, returning to normal and marking as Magic do nothing while either is
 * set, so a reset must clear them first. Finishing a found word also ties into board input,
 * because the end of its pulse releases the Word hold on the GridController.
 */
#include "board/GridLetter.h"

#include "board/BoardHost.h"
#include "board/BoardSprites.h"
#include "board/GridController.h"
#include "data/AccessSettings.h"
#include "data/DataManager.h"
#include "platform/Engine.h"
#include "platform/HitBox.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Text.h"
#include "platform/TweenSequence.h"

namespace lp {
namespace {

// The index order is shared with CornerSigns and GridDirections, and SetLetterFinished uses the
// number of a GridDirection as the same index. Reordering one of them alone would light or mirror
// the wrong corner.
constexpr const char* CornerNames[4] = {"LeftTop", "RightTop", "LeftBottom", "RightBottom"};
// Which way each corner piece points from the cell centre (x, y signs).
constexpr float CornerSigns[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

const Color FallbackIdle = Color::FromRgb(0xfff6e6);
const Color FallbackLink = Color::FromRgb(0xf39c3c);

}  // namespace

void GridLetter::Awake() {
    BindParts();
}

// Pointers taken over from the source would refer to its child nodes, so they are dropped. A null
// LetterImage is also what makes InitGridInfo bind again. LetterSprite is not reset here.
void GridLetter::OnCloned(const CloneMap& /*map*/) {
    // Parts are found again by name once the copy is attached.
    LetterCollider = nullptr;
    LetterImage = nullptr;
    LetterText = nullptr;
    GridDirections = {};
    RightEffect = nullptr;
    MagicEffect = nullptr;
}

void GridLetter::BindParts() {
    Node& node = GetNode();
    LetterCollider = node.GetComponent<HitBox>();
    if (Node* image = node.Find("LetterImage")) {
        LetterImage = image->GetComponent<ImageView>();
    } else {
        LetterImage = node.GetComponent<ImageView>();
    }
    // The idle sprite is remembered once only. Binding again while the image shows a band piece
    // would otherwise turn that piece into the idle look.
    if (LetterImage != nullptr && !LetterSprite) {
        LetterSprite = LetterImage->sprite;
    }
    if (Node* text = node.Find("LetterText")) {
        LetterText = text->GetComponent<Label>();
    }
    for (size_t i = 0; i < 4; ++i) {
        if (Node* piece = node.Find(CornerNames[i])) {
            GridDirections[i] = piece->GetComponent<ImageView>();
        }
    }
    RightEffect = node.Find("RightEffect");
    MagicEffect = node.Find("MagicEffect");
}

Color GridLetter::DefaultTint() const {
    return host != nullptr ? host->DefalutColor() : FallbackIdle;
}

Color GridLetter::CurrentTint() const {
    return host != nullptr ? host->CurrentColor() : FallbackLink;
}

void GridLetter::SetCellOrder(int order) {
    GetNode().sortingOrder = order;
}

void GridLetter::SetTextOrder(int order) {
    if (LetterText != nullptr) {
        LetterText->GetNode().sortingOrder = order;
    }
}

// A node without an order of its own counts as being on the idle layer.
int GridLetter::CellSortOrder() const {
    return GetNode().sortingOrder.value_or(CellLayerIdle);
}

int GridLetter::TextSortOrder() const {
    return LetterText != nullptr ? LetterText->GetNode().sortingOrder.value_or(TextLayerIdle)
                                 : TextLayerIdle;
}

// With isSetSize true the cell is built complete, with size, text colour and idle look. With
// false, used for a refresh, size and tint stay as they are so the move can be animated, and the
// caller applies the rest once the cells have settled.
void GridLetter::InitGridInfo(const std::vector<WordInfo>& words,
                              const std::vector<LetterInfo>& infos, Vec2 pos, float size,
                              bool isSetSize) {
    if (LetterImage == nullptr) {
        BindParts();
    }
    normalLink = false;
    // The cell counts as empty until a letter is found at its position. These flags must be
    // cleared before the SetLetterNormal call below, which returns early for finished cells.
    isNull = true;
    isLink = false;
    isMagic = false;
    isFinish = false;
    isGuide = false;
    LetterPos = pos;
    currentSize = size;
    if (RightEffect != nullptr) {
        RightEffect->SetActive(false);
    }
    if (MagicEffect != nullptr) {
        MagicEffect->SetActive(false);
    }
    SetCellOrder(CellLayerIdle);
    SetTextOrder(TextLayerIdle);
    if (isSetSize) {
        SetLetterSize();
    }

    // The first entry at this position wins, so where two words cross, the cell belongs to the
    // word listed first.
    const LetterInfo* found = nullptr;
    for (const LetterInfo& info : infos) {
        const auto [x, y] = DataManager::GetLetterPosition(info);
        if (x == pos.x && y == pos.y) {
            found = &info;
            break;
        }
    }
    if (found != nullptr) {
        isNull = false;
        ThisInfo = *found;
        // Letter keeps the spelling of the data; only the label is put in upper case.
        Letter = found->WordLetter.value_or("");
        if (LetterText != nullptr) {
            LetterText->SetText(ToUpperUtf8(Letter));
            if (isSetSize) {
                LetterText->SetColor(TextColors[0]);
            }
        }
        // The index of this cell's letter within its word, which a refresh uses to find its new
        // place. Position is compared as well as the character, so the two equal letters of a word
        // get different indices. It stays -1 when nothing matches, and a refresh then hides the
        // cell.
        WordIndex = -1;
        for (const WordInfo& word : words) {
            if (word.Word != ThisInfo->Word) {
                continue;
            }
            for (size_t i = 0; i < word.Letters.size(); ++i) {
                const LetterInfo& letter = word.Letters[i];
                if (letter.WordLetter == ThisInfo->WordLetter &&
                    letter.LetterPosX == ThisInfo->LetterPosX &&
                    letter.LetterPosY == ThisInfo->LetterPosY) {
                    WordIndex = static_cast<int>(i);
                    break;
                }
            }
            break;
        }
        GetNode().SetActive(true);
    } else {
        // Empty positions keep their cell object but hide it, so the grid still has one cell per
        // position.
        ThisInfo.reset();
        WordIndex = -1;
        Letter.clear();
        if (LetterText != nullptr) {
            LetterText->SetText(std::string_view{});
        }
        GetNode().SetActive(false);
    }

    if (isSetSize) {
        SetLetterNormal();
    } else {
        // Corner pieces are made transparent as well as inactive: a band redrawn during the
        // refresh activates them again, and they must not show until the cells have settled.
        IsShowDirObject(false);
        for (ImageView* piece : GridDirections) {
            if (piece != nullptr) {
                piece->GetNode().SetActive(false);
            }
        }
        if (LetterImage != nullptr) {
            LetterImage->SetSprite(LetterSprite);
        }
    }
}

void GridLetter::SetLetterSize() {
    Node& node = GetNode();
    const float s = currentSize;
    node.size = {s, s};
    if (LetterCollider != nullptr) {
        // The hit area is centred and one unit smaller on each side: a cell of 100 gets 98 x 98,
        // leaving a gap of 2 between neighbours.
        LetterCollider->rect = Rect{-(s - 2.0f) * 0.5f, -(s - 2.0f) * 0.5f, s - 2.0f, s - 2.0f};
    }
    if (LetterImage != nullptr && &LetterImage->GetNode() != &node) {
        LetterImage->GetNode().size = {s, s};
    }
    if (LetterText != nullptr) {
        LetterText->SetFontSize(s * 0.56f);
        LetterText->GetNode().localPosition = {0.0f, s * 0.02f};
    }
    // Corner pieces sit on the cell corner they fill (see BoardSprites): the artwork is drawn
    // for RightBottom and mirrored towards the other corners.
    const float inset = BandInset * s;
    const float side = 3.5f * inset;
    const float reach = 0.5f * s + 0.75f * inset;
    for (size_t i = 0; i < 4; ++i) {
        if (ImageView* piece = GridDirections[i]) {
            Node& pieceNode = piece->GetNode();
            pieceNode.size = {side, side};
            // The y sign is negated because the artwork is drawn for RightBottom, whose signs are
            // (1, -1): it gets scale (1, 1), while LeftTop gets (-1, -1) and is mirrored both
            // ways.
            pieceNode.scale = {CornerSigns[i][0], -CornerSigns[i][1]};
            pieceNode.localPosition = {CornerSigns[i][0] * reach, CornerSigns[i][1] * reach};
        }
    }
    for (Node* effect : {RightEffect, MagicEffect}) {
        if (effect != nullptr) {
            effect->size = {s * 1.2f, s * 1.2f};
        }
    }
}

void GridLetter::InitNullGridInfo() {
    isNull = true;
    GetNode().SetActive(false);
}

// Changes only the alpha, not whether a piece is active. A piece is visible when both agree.
void GridLetter::IsShowDirObject(bool show) {
    for (ImageView* piece : GridDirections) {
        if (piece != nullptr) {
            piece->SetAlpha(show ? 1.0f : 0.0f);
        }
    }
}

void GridLetter::Pulse(float scaleTo, float half, bool isFound) {
    Engine* engine = GetNode().FindEngine();
    if (engine == nullptr) {
        return;
    }
    Node& node = GetNode();
    TweenManager& tweens = engine->Tweens();
    // Reduced motion: no pulse, but the same timing (a tween to the scale it has is a hold),
    // so what waits for the pulse's end still runs when it would.
    if (AccessSettings::ReducedMotion()) {
        scaleTo = 1.0f;
    }
    // Up, then back down from the second half's first frame, as a sequence of the two would
    // run; chained through their completions, so a pulse for every traced letter builds
    // nothing but its two tweens.
    tweens.ScaleTo(node, scaleTo, half).OnComplete([this, half, isFound] {
        Node& cell = GetNode();
        // The engine is looked up again, since the cell may have left it during the first half.
        if (Engine* live = cell.FindEngine()) {
            Tween& back = live->Tweens().ScaleTo(cell, 1.0f, half);
            if (isFound) {
                back.OnComplete([this] {
                    // The board can be gone by the time the pulse ends, so the pointer is tested
                    // before input is released.
                    if (GridController::instance != nullptr) {
                        GridController::instance->isCanLink.Release(BoardInputReason::Word);
                    }
                    SetCellOrder(CellLayerIdle);
                });
            }
        }
    });
}

bool GridLetter::IsInGridRect(Vec2 world) const {
    const Node& node = GetNode();
    const Node* parent = node.Parent();
    // The point is taken into the parent's space and measured from the cell's position, so a cell
    // enlarged by a pulse does not catch touches meant for its neighbour.
    const Vec2 local = parent != nullptr ? parent->WorldToLocal(world) : world;
    // The hit area at the cell's place in the grid, without the cell's own scale.
    const Rect area = LetterCollider != nullptr ? LetterCollider->Area() : node.LocalRect();
    return area.Contains(local - node.localPosition);
}

void GridLetter::SetLetterLinked() {
    if (isFinish || isNull) {
        return;
    }
    isLink = true;
    // Counts links so that LinkWrongAniamtion can tell whether the cell was traced again during
    // its wobble.
    ++linkedTimes;
    if (LetterImage != nullptr) {
        LetterImage->SetSprite(LetterSprite);
        LetterImage->color = CurrentTint();
    }
    if (LetterText != nullptr) {
        LetterText->SetColor(TextColors[1]);
    }
    if (!normalLink) {
        Pulse(1.1f, 0.1f, false);
    }
}

void GridLetter::SetLetterNormal() {
    if (isFinish || isNull) {
        return;
    }
    isLink = false;
    if (LetterImage != nullptr) {
        LetterImage->SetSprite(LetterSprite);
        // A Magic cell goes back to the coloured look, not to the idle one, so its letter stays
        // revealed after a trace.
        LetterImage->color = isMagic ? CurrentTint() : DefaultTint();
    }
    if (LetterText != nullptr) {
        LetterText->SetColor(isMagic ? TextColors[1] : TextColors[0]);
    }
    for (ImageView* piece : GridDirections) {
        if (piece != nullptr) {
            piece->GetNode().SetActive(false);
        }
    }
}

// Sets the flag only; the look changes with the next SetLetterNormal.
void GridLetter::SetLetterMagic() {
    if (isFinish || isNull) {
        return;
    }
    isMagic = true;
}

// Shows the coloured look without setting isMagic, so a later SetLetterNormal turns the cell idle
// again unless it was marked separately.
void GridLetter::ShowLetterMagicEffect() {
    if (MagicEffect != nullptr) {
        MagicEffect->SetActive(false);
        MagicEffect->SetActive(true);
    }
    if (LetterImage != nullptr) {
        LetterImage->SetSprite(LetterSprite);
        LetterImage->color = CurrentTint();
    }
    if (LetterText != nullptr) {
        LetterText->SetColor(TextColors[1]);
    }
}

void GridLetter::LinkLetterRight(const Sprite& finishSprite, Color finishColor, GridDirection dir) {
    SetLetterFinished(finishSprite, finishColor, dir);
    if (RightEffect != nullptr) {
        RightEffect->SetActive(false);
        RightEffect->SetActive(true);
    }
    // Raised after finishing and before the pulse, so the enlarged cell draws on its own layer.
    // The pulse restores the idle layer when it ends, 0.32 s later.
    SetCellOrder(CellLayerPulse);
    Pulse(1.1f, 0.16f, true);
}

void GridLetter::SetLetterFinished(const Sprite& finishSprite, Color finishColor,
                                   GridDirection dir) {
    // Locks the look until InitGridInfo resets the cell. This method does not test the flag
    // itself, so a second word through the same cell replaces the sprite and colour.
    isFinish = true;
    if (LetterImage != nullptr) {
        LetterImage->SetSprite(finishSprite);
        LetterImage->color = finishColor;
        LetterImage->GetNode().size = {currentSize, currentSize};
    }
    if (LetterText != nullptr) {
        LetterText->SetColor(TextColors[1]);
    }
    if (dir != GridDirection::None) {
        if (ImageView* piece = GridDirections[static_cast<int>(dir)]) {
            // The piece keeps its own alpha, so one hidden by IsShowDirObject during a refresh
            // stays transparent although it is activated here.
            piece->color = Color{finishColor.r, finishColor.g, finishColor.b, piece->color.a};
            piece->GetNode().SetActive(true);
        }
    }
}

void GridLetter::LinkWrongAniamtion() {
    Engine* engine = GetNode().FindEngine();
    if (engine == nullptr) {
        // Without an engine no tween can run, so the idle look is applied at once.
        SetLetterNormal();
        return;
    }
    Node& node = GetNode();
    TweenManager& tweens = engine->Tweens();
    // Reduced motion: a smaller, quicker wobble (3 degrees over 0.12 s instead of 7 over 0.24).
    const bool reduced = AccessSettings::ReducedMotion();
    const float angle = reduced ? 3.0f : 7.0f;
    const float quarter = reduced ? 0.02f : 0.04f;
    // A cell taken into a new trace while it wobbles keeps its linked look at the end.
    const int linkedBefore = linkedTimes;
    // Four turns, each read from where the last one left the cell, then the idle look.
    TweenSequence wobble;
    // The middle turns cover twice the angle of the outer ones and take twice as long, which keeps
    // the speed even: 7 degrees in 0.04 s, then 14 degrees in 0.08 s.
    wobble.Append(node, step::RotateTo(angle, quarter))
        .Append(node, step::RotateTo(-angle, quarter * 2.0f))
        .Append(node, step::RotateTo(angle, quarter * 2.0f))
        .Append(node, step::RotateTo(0.0f, quarter))
        .AppendCallback([this, linkedBefore] {
            // If the count was 3 at the start and is 4 now, a new trace owns the cell and its
            // linked look must stay.
            if (linkedTimes == linkedBefore) {
                SetLetterNormal();
            }
        });
    std::move(wobble).Play(tweens, node);
}

// Cell and text layers change together, so the letter stays matched to its tile. Passing false
// returns both to the idle layers, not to whatever order they had before.
void GridLetter::SetCanvsSortOrder(bool isAdd) {
    isGuide = isAdd;
    SetCellOrder(isAdd ? CellLayerGuide : CellLayerIdle);
    SetTextOrder(isAdd ? TextLayerGuide : TextLayerIdle);
}

}  // namespace lp
