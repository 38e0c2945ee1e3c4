/*
 * Looks up an element by path and turns a miss into a LayoutError naming the layout and the path,
 * so callers get a reference and need no null check.
 */
#include "platform/Bind.h"

#include "platform/Layout.h"

namespace lp {

std::string LayoutNameOf(const Node& node) {
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        if (const auto* source = at->GetComponent<LayoutSource>()) {
            return source->layoutName;
        }
        if (at->Parent() == nullptr) {
            return at->Name();
        }
    }
    return {};
}

Node& Bind(Node& root, std::string_view path) {
    Node* found = path.empty() ? nullptr : root.Find(path);
    if (found == nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash, substr(0, npos) is the whole path; for "A/B/C" FindDeep gets "A" and
        // Find gets "B/C".
        Node* first = root.FindDeep(path.substr(0, slash));
        if (first != nullptr) {
            found = slash == std::string_view::npos ? first : first->Find(path.substr(slash + 1));
        }
    }
    if (found == nullptr) {
        throw LayoutError("layout " + LayoutNameOf(root) + ": element '" + std::string(path) +
                          "' missing");
    }
    return *found;
}

}  // namespace lp
