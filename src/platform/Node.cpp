/*
 * Runs a tree whose nodes own their children and components, and decides when component hooks
 * fire. Adding, moving, activating or attaching ends in a lifecycle refresh, which compares each
 * component's flags with the state of the tree and calls Awake, OnEnable or OnDisable to match.
 * Destroying only sets flags and raises a mark on the tree's root; SweepDestroyed later unlinks
 * marked nodes, runs their last hooks and frees them. Cloning builds an unparented copy in one
 * pass and lets components redirect their references in a second.
 */
#include "platform/Node.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace lp {

// A reference to something outside the copied subtree has no entry and comes back unchanged, so a
// clone keeps pointing at the same outside node.
Node* CloneMap::Map(Node* original) const {
    auto found = nodes.find(original);
    return found == nodes.end() ? original : found->second;
}

// The token points at this node but never frees it, since a unique_ptr owns the node. It exists to
// hand out weak references that expire on deletion.
Node::Node(std::string nodeName) : name(std::move(nodeName)), token(this, [](Node*) {}) {}

Node::~Node() {
    // References expire before the components and children go.
    token.reset();
}

std::unique_ptr<Node> Node::CreateSceneRoot(std::string rootName, Engine* owner) {
    auto root = std::make_unique<Node>(std::move(rootName));
    root->sceneRoot = true;
    root->engine = owner;
    return root;
}

Engine* Node::FindEngine() const {
    const Node* node = this;
    while (node->parent != nullptr) {
        node = node->parent;
    }
    return node->engine;
}

Engine& Component::GetEngine() const {
    return node->GetEngine();
}

Engine& Node::GetEngine() const {
    Engine* found = FindEngine();
    if (found == nullptr) {
        std::fprintf(stderr, "letterpath: node %s is in no engine's scene\n", Path().c_str());
        std::abort();
    }
    return *found;
}

Node& Node::Root() {
    Node* node = this;
    while (node->parent != nullptr) {
        node = node->parent;
    }
    return *node;
}

bool Node::IsLive() const {
    const Node* node = this;
    while (node->parent != nullptr) {
        node = node->parent;
    }
    return node->sceneRoot;
}

Node& Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) {
        LogError("Node '" + Path() + "' was given no child to add");
        return *this;
    }
    Node& added = *child;
    child->parent = this;
    children.push_back(std::move(child));
    // A destroyed parent marks the newcomer too, so that no unmarked node sits under a marked one.
    if (destroyed && !added.destroyed) {
        added.MarkDestroyed();
    }
    // The sweep consults the flag on the tree's root alone, so pending work brought in by a former
    // root moves up to the new one.
    if (added.destroyed || added.hasDestroyedBelow) {
        added.hasDestroyedBelow = false;
        Root().hasDestroyedBelow = true;
    }
    added.RefreshLifecycle();
    return added;
}

std::unique_ptr<Node> Node::Detach() {
    auto& siblings = parent->children;
    auto found = std::find_if(siblings.begin(), siblings.end(),
                              [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*found);
    siblings.erase(found);
    parent = nullptr;
    return self;
}

namespace {

float WorldRotation(const Node& node) {
    float total = 0.0f;
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        total += n->rotation;
    }
    return total;
}

Vec2 WorldScale(const Node& node) {
    Vec2 total{1.0f, 1.0f};
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        total = {total.x * n->scale.x, total.y * n->scale.y};
    }
    return total;
}

}  // namespace

void Node::SetParent(Node& newParent, bool keepWorld) {
    if (parent == nullptr) {
        LogError("Node '" + name + "' is a root and cannot be moved under '" + newParent.name +
                 "'");
        return;
    }
    // The walk starts at newParent itself, so moving a node under itself is refused as well.
    // Either move would make a cycle that the loops up to the root never leave.
    for (const Node* n = &newParent; n != nullptr; n = n->parent) {
        if (n == this) {
            LogError("Node '" + name + "' cannot be moved under its own subtree ('" +
                     newParent.name + "')");
            return;
        }
    }
    if (parent == &newParent) {
        return;
    }
    // World values must be read while the old parent is still linked; Detach clears it.
    const Vec2 worldPosition = WorldPosition();
    const float worldRotation = WorldRotation(*this);
    const Vec2 worldScale = WorldScale(*this);

    std::unique_ptr<Node> self = Detach();
    parent = &newParent;
    newParent.children.push_back(std::move(self));
    if (keepWorld) {
        const Vec2 parentScale = WorldScale(newParent);
        rotation = worldRotation - WorldRotation(newParent);
        // Dividing by the parent's world scale undoes it: world scale 6 under a parent of 2 needs
        // a local 3. A zero scale cannot be undone, so the world value is used instead.
        scale = {parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                 parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y};
        // Comes after the new parent is set, because it converts through that parent's transform.
        SetWorldPosition(worldPosition);
    }
    if (newParent.destroyed && !destroyed) {
        MarkDestroyed();
    }
    if (destroyed) {
        Root().hasDestroyedBelow = true;
    }
    RefreshLifecycle();
}

int Node::SiblingIndex() const {
    if (parent == nullptr) {
        return 0;
    }
    const auto& siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The index is clamped: with four siblings, 9 becomes 3 and -2 becomes 0.
void Node::SetSiblingIndex(int index) {
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    const int last = static_cast<int>(siblings.size()) - 1;
    const int target = std::clamp(index, 0, last);
    const int current = SiblingIndex();
    if (target == current) {
        return;
    }
    auto from = siblings.begin() + current;
    auto to = siblings.begin() + target;
    // Rotating only the range between the two places shifts the others by one and keeps their
    // order. In A B C D, moving D to 1 gives A D B C; moving A to 2 gives B C A D.
    if (target < current) {
        std::rotate(to, from, from + 1);
    } else {
        std::rotate(from, from + 1, to + 1);
    }
}

void Node::SetAsLastSibling() {
    if (parent != nullptr) {
        SetSiblingIndex(static_cast<int>(parent->children.size()) - 1);
    }
}

// Takes the first match at each level without backtracking: if two children are named a and only
// the second has b, a/b gives null. Empty parts are skipped, so /a//b equals a/b, and a path with
// no names gives null.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : node->children) {
            if (!child->destroyed && child->name == part) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return node == this ? nullptr : const_cast<Node*>(node);
}

Node* Node::FindDeep(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->destroyed) {
            continue;
        }
        if (child->name == childName) {
            return child.get();
        }
        if (Node* found = child->FindDeep(childName)) {
            return found;
        }
    }
    return nullptr;
}

std::string Node::Path() const {
    if (parent == nullptr) {
        return name;
    }
    return parent->Path() + "/" + name;
}

void Node::MarkDestroyed() {
    destroyed = true;
    for (auto& child : children) {
        child->MarkDestroyed();
    }
}

void Node::Destroy() {
    if (destroyed) {
        return;
    }
    if (sceneRoot) {
        LogWarning("Scene root '" + name + "' is kept; destroying its children instead");
        for (auto& child : children) {
            child->Destroy();
        }
        return;
    }
    MarkDestroyed();
    Root().hasDestroyedBelow = true;
}

void Node::SweepDestroyed() {
    if (parent == nullptr && !hasDestroyedBelow) {
        return;
    }
    // Lowered before the walk, so a Destroy called from a removal hook raises it again and the
    // next sweep runs.
    hasDestroyedBelow = false;
    SweepDestroyedBelow();
}

void Node::SweepDestroyedBelow() {
    // Marked nodes wait in this list and their hooks run after the loop. They keep their parent
    // pointer, so Root and GetEngine still work inside the hooks. The nodes are freed when the
    // list goes out of scope.
    std::vector<std::unique_ptr<Node>> removed;
    for (size_t i = 0; i < children.size();) {
        if (children[i]->destroyed) {
            removed.push_back(std::move(children[i]));
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            children[i]->SweepDestroyedBelow();
            ++i;
        }
    }
    for (auto& node : removed) {
        node->RunRemovalHooks();
    }
}

// The node's enabled components are all disabled before any gets OnDestroy, and its children come
// last. Each flag is lowered before its hook, so a nested call cannot fire it twice. A component
// that never woke gets no OnDestroy.
void Node::RunRemovalHooks() {
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.enabled) {
            component.enabled = false;
            component.OnDisable();
        }
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.awoken) {
            component.awoken = false;
            component.OnDestroy();
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->RunRemovalHooks();
    }
}

// Enters each original with its copy in the map, nodes and components alike. The destroyed,
// scene-root and engine fields keep their defaults, so the copy is not live.
std::unique_ptr<Node> Node::CloneInto(CloneMap& map) const {
    auto copy = std::make_unique<Node>(name);
    map.Add(this, copy.get());
    copy->localPosition = localPosition;
    copy->rotation = rotation;
    copy->scale = scale;
    copy->size = size;
    copy->sortingOrder = sortingOrder;
    copy->activeSelf = activeSelf;
    for (const auto& component : components) {
        std::unique_ptr<Component> cloned = component->Clone();
        if (!cloned) {
            LogWarning("Clone of node '" + Path() + "' lacks a component that cannot be copied");
            continue;
        }
        cloned->node = copy.get();
        map.Add(component.get(), cloned.get());
        copy->components.push_back(std::move(cloned));
    }
    for (const auto& child : children) {
        if (!child->destroyed) {
            auto childCopy = child->CloneInto(map);
            childCopy->parent = copy.get();
            copy->children.push_back(std::move(childCopy));
        }
    }
    return copy;
}

namespace {

// Runs after the whole copy exists, so a component can also look up copies made later than its
// own. In Instantiate this comes before AddChild, so references are mapped by the time Awake runs.
void NotifyCloned(Node& node, const CloneMap& map) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        node.ComponentAt(i).OnCloned(map);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        NotifyCloned(node.Child(i), map);
    }
}

}  // namespace

std::unique_ptr<Node> Node::Clone() const {
    CloneMap map;
    auto copy = CloneInto(map);
    NotifyCloned(*copy, map);
    return copy;
}

Node& Node::Instantiate(const Node& templateNode, Node& parent) {
    return parent.AddChild(templateNode.Clone());
}

Affine2 Node::WorldTransform() const {
    return parent == nullptr ? LocalTransform() : parent->WorldTransform() * LocalTransform();
}

// The node's own rotation and scale do not move its origin, so only the parent's transform counts:
// (10, 0) under a parent at (100, 0) turned by 90 degrees is (100, 10).
Vec2 Node::WorldPosition() const {
    return parent == nullptr ? localPosition : parent->WorldTransform().Apply(localPosition);
}

void Node::SetWorldPosition(Vec2 world) {
    localPosition = parent == nullptr ? world : parent->WorldTransform().Inverse().Apply(world);
}

void Node::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    RefreshLifecycle();
}

bool Node::ActiveInHierarchy() const {
    for (const Node* node = this; node != nullptr; node = node->parent) {
        if (!node->activeSelf) {
            return false;
        }
    }
    return true;
}

// The node is set first because Awake and OnEnable may run right here, before AddComponent
// returns.
void Node::Attach(std::unique_ptr<Component> component) {
    component->node = this;
    components.push_back(std::move(component));
    RefreshOwnComponents(IsLive());
}

void Node::RefreshLifecycle() {
    RefreshLifecycle(IsLive());
}

void Node::RefreshLifecycle(bool live) {
    RefreshOwnComponents(live);
    // Hooks may add children; indices keep this safe and new children refresh themselves.
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->RefreshLifecycle(live);
    }
}

// Awake runs on the first live refresh, even on an inactive node; OnEnable and OnDisable follow
// the active state. Flags are set before the hooks, so a hook that triggers another refresh is not
// called again. The index and the raw pointer stay usable when a hook adds components.
void Node::RefreshOwnComponents(bool live) {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (live && !component->awoken && !destroyed) {
            component->awoken = true;
            component->Awake();
        }
        // Awake may have changed the active flags, so ask again for each component.
        const bool wanted = live && !destroyed && component->awoken && ActiveInHierarchy();
        if (wanted && !component->enabled) {
            component->enabled = true;
            component->OnEnable();
        } else if (!wanted && component->enabled) {
            component->enabled = false;
            component->OnDisable();
        }
    }
}

}  // namespace lp
