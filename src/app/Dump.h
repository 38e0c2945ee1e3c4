#pragma once

#include <map>
#include <span>
#include <string>

#include "platform/Json.h"
#include "platform/PreferenceStore.h"

namespace lp {

class Engine;
class Node;
class DumpSources;

// The `dump` object: scene, gameTime, isCanLink, isGuide, prefs, level, nodes, board, tip.
Json BuildDump(Engine& engine, const PreferenceStore* prefs, const DumpSources& sources);

// Every stored preference as a JSON object (numbers stay numbers).
Json PrefsJson(const std::map<std::string, PreferenceValue>& entries);

// Every active node below the roots, depth first in sibling order: {"path", "x", "y"} and
// "text" for nodes with a label. Paths of the first root's nodes start at its children (the
// screen's tree, "LoadScene/StartButton"); nodes under any other root start with that root's
// name ("Persistent/AdStandIn").
Json NodesJson(std::span<Node* const> roots);

// The path of node as NodesJson writes it.
std::string DumpPath(const Node& node, std::span<Node* const> roots);

}  // namespace lp
