#pragma once

#include <memory>

namespace lp {

class Node;
struct BoardSprites;

// The procedural cell: a node with the GridLetter, its tile, hit box ("Letter"), letter label,
// four corner pieces and the found and Magic effects.
std::unique_ptr<Node> MakeGridLetterNode(const BoardSprites& sprites);
// The procedural flying letter of an extra word.
std::unique_ptr<Node> MakeExtraLetterNode(const BoardSprites& sprites);

}  // namespace lp
