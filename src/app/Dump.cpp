/*
 * Builds a JSON snapshot of the running program for automation. Screen, clock, preferences and the
 * node tree are read directly, while the other values come from callbacks that the screens put in
 * DumpSources. NodesJson and DumpPath both take their prefix from RootPrefix, which keeps a single
 * node's path equal to the one in the full listing.
 */
#include "app/Dump.h"

#include <cmath>

#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace lp {

namespace {

// Canvas units to two decimals: enough to aim at a node, free of float noise.
double Rounded(float value, double step) {
    // With step 0.01, 12.3456 becomes 1234.56, rounds to 1235 and comes back as 12.35.
    return std::round(static_cast<double>(value) / step) * step;
}

void AddNodes(const Node& node, const std::string& path, Json& out) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const Node& child = node.Child(i);
        // Skipping a node skips its whole subtree, so an active child of an inactive parent is not
        // listed.
        if (child.IsDestroyed() || !child.ActiveSelf()) {
            continue;
        }
        const std::string childPath = path.empty() ? child.Name() : path + "/" + child.Name();
        const Vec2 centre = child.WorldPosition();
        Json entry = Json::object();
        entry["path"] = childPath;
        entry["x"] = Rounded(centre.x, 0.01);
        entry["y"] = Rounded(centre.y, 0.01);
        if (const Label* label = child.GetComponent<Label>()) {
            entry["text"] = label->PlainText();
        }
        out.push_back(std::move(entry));
        AddNodes(child, childPath, out);
    }
}

// The prefix of the nodes below root: none for the first (screen) root, the root's name else.
std::string RootPrefix(const Node& root, std::span<Node* const> roots) {
    // The first root is recognised by address, so when that slot is null or inactive the next root
    // still keeps its name as prefix.
    return !roots.empty() && &root == roots.front() ? std::string() : root.Name();
}

}  // namespace

Json PrefsJson(const std::map<std::string, PreferenceValue>& entries) {
    Json prefs = Json::object();
    for (const auto& entry : entries) {
        Json& slot = prefs[entry.first];
        std::visit([&slot](const auto& held) { slot = held; }, entry.second);
    }
    return prefs;
}

Json NodesJson(std::span<Node* const> roots) {
    Json nodes = Json::array();
    for (Node* root : roots) {
        // The root itself gets no entry, only the nodes below it.
        if (root != nullptr && !root->IsDestroyed() && root->ActiveSelf()) {
            AddNodes(*root, RootPrefix(*root, roots), nodes);
        }
    }
    return nodes;
}

std::string DumpPath(const Node& node, std::span<Node* const> roots) {
    std::vector<const Node*> chain;
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        chain.push_back(at);
    }
    const Node& root = *chain.back();
    std::string path = RootPrefix(root, roots);
    // The chain runs from the node up to its root, and the root is left out because the prefix
    // already stands for it. For StartButton, LoadScene, root the index starts at 2 and visits 1
    // then 0, giving "LoadScene/StartButton". The chain holds at least the node itself, so size()
    // - 1 cannot wrap.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        path += path.empty() ? chain[i]->Name() : "/" + chain[i]->Name();
    }
    return path;
}

Json BuildDump(Engine& engine, const PreferenceStore* prefs, const DumpSources& sources) {
    Json dump = Json::object();
    dump["scene"] = engine.Screens().CurrentScreen();
    dump["gameTime"] = std::round(engine.Clock().time * 1e6) / 1e6;
    dump["isCanLink"] = sources.Flag("isCanLink");
    dump["isGuide"] = sources.Flag("isGuide");
    // Without a store this is an empty object, not null, so readers can look up keys either way.
    dump["prefs"] = prefs != nullptr ? PrefsJson(prefs->AllEntries()) : Json::object();
    dump["level"] = sources.Value("level");
    dump["nodes"] = NodesJson(engine.Roots());
    dump["board"] = sources.Value("board");
    dump["tip"] = sources.Value("tip");
    dump["theme"] = sources.Value("theme");
    dump["boosters"] = sources.Value("boosters");
    dump["hint"] = sources.Value("hint");
    dump["guide"] = sources.Value("guide");
    dump["rateStars"] = sources.Value("rateStars");
    dump["access"] = sources.Value("access");
    dump["ads"] = sources.Value("ads");
    return dump;
}

}  // namespace lp
