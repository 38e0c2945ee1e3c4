/*
 * Builds the node trees for a board cell and for a flying extra letter in code, from the sprites
 * handed in. Both get their letter label from AddLetterLabel, and both carry hidden glow nodes
 * whose BoardEffect plays when they are shown. The caller owns the returned tree.
 */
#include "board/BoardCells.h"

#include "board/BoardEffect.h"
#include "board/BoardSprites.h"
#include "board/ExtraLetter.h"
#include "board/GridLetter.h"
#include "platform/HitBox.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lp {
namespace {

// The text is left empty here. The label sits on its own child node, so its sorting order can
// differ from the cell's.
Label& AddLetterLabel(Node& parent) {
    Node& text = parent.CreateChild("LetterText");
    Label& label = text.AddComponent<Label>();
    TextStyle& style = label.MutableStyle();
    style.align = TextAlign::Center;
    style.bold = true;
    style.fontSize = 48.0f;
    return label;
}

}  // namespace

std::unique_ptr<Node> MakeGridLetterNode(const BoardSprites& sprites) {
    auto cell = std::make_unique<Node>("GridLetter");
    cell->size = {75.0f, 75.0f};
    cell->AddComponent<HitBox>("Letter");
    GridLetter& letter = cell->AddComponent<GridLetter>();
    letter.LetterSprite = sprites.LetterTile;

    Node& image = cell->CreateChild("LetterImage");
    image.size = cell->size;
    ImageView& tile = image.AddComponent<ImageView>(sprites.LetterTile);
    // The images do not take raycasts, which leaves the cell's "Letter" hit box as the touch
    // target.
    tile.raycastTarget = false;

    for (const char* name : {"LeftTop", "RightTop", "LeftBottom", "RightBottom"}) {
        Node& piece = cell->CreateChild(name);
        ImageView& view = piece.AddComponent<ImageView>(sprites.CornerPiece);
        view.raycastTarget = false;
        // Corner pieces start hidden, and their size and place are not set here.
        piece.SetActive(false);
    }
    for (const char* name : {"RightEffect", "MagicEffect"}) {
        Node& effect = cell->CreateChild(name);
        ImageView& glow = effect.AddComponent<ImageView>(sprites.Glow);
        glow.raycastTarget = false;
        // Wrapped in a string_view to compare the characters; == on two char pointers would
        // compare addresses.
        glow.color = std::string_view(name) == "MagicEffect" ? Color::FromRgb(0xffe27a)
                                                             : Color::FromRgb(0xffffff);
        effect.AddComponent<BoardEffect>();
        effect.SetActive(false);
    }
    // GetNode() is the LetterText child, so the text and the cell each get their own layer.
    AddLetterLabel(*cell).GetNode().sortingOrder = TextLayerIdle;
    cell->sortingOrder = CellLayerIdle;
    return cell;
}

std::unique_ptr<Node> MakeExtraLetterNode(const BoardSprites& sprites) {
    auto flying = std::make_unique<Node>("ExtraLetter");
    flying->size = {75.0f, 75.0f};
    ImageView& tile = flying->AddComponent<ImageView>(sprites.LetterTile);
    tile.raycastTarget = false;
    Label& label = AddLetterLabel(*flying);
    label.SetColor(Color::FromRgb(0xffffff));
    Node& effect = flying->CreateChild("ExtraEffect");
    // With BoardEffect's default scales the glow grows from 65 to 195 units, from smaller than the
    // 75-unit tile to well beyond it.
    effect.size = {130.0f, 130.0f};
    ImageView& glow = effect.AddComponent<ImageView>(sprites.Glow);
    glow.raycastTarget = false;
    glow.color = Color::FromRgb(0xfff3b0);
    effect.AddComponent<BoardEffect>();
    effect.SetActive(false);
    flying->AddComponent<ExtraLetter>();
    flying->sortingOrder = 20;
    return flying;
}

}  // namespace lp
