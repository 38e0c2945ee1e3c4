#pragma once

#include <array>

#include "platform/Canvas.h"

namespace lp {

class ImageLibrary;

// The board's procedural artwork, white so that a tint gives each its colour.
struct BoardSprites {
    Sprite LetterTile;                     // idle cell: a rounded tile with a lip
    std::array<Sprite, 15> FinishSprites;  // found-word band pieces, by finish sprite index
    Sprite CornerPiece;                    // concave fillet of an inner corner (RightBottom)
    Sprite Glow;                           // soft disc for the found and Magic effects
};

// Band geometry as fractions of the cell side: the inset of the band on a side that does not
// join a neighbour of the word and the radius of its outer corners. The corner piece is 3.5
// insets wide and sits on the cell corner it fills.
inline constexpr float BandInset = 0.06f;
inline constexpr float BandRadius = 0.22f;

// Made once per process (kept in the image library).
const BoardSprites& GetBoardSprites();
const BoardSprites& GetBoardSprites(ImageLibrary& images);

}  // namespace lp
