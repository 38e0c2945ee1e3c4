#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace lp {

// One object of the scene tree. A node owns its children (sibling order is draw order) and its
// components.
//
// Transform: the node's frame is placed in its parent's frame by localPosition, then rotated by
// rotation (degrees, counter-clockwise), scaled by scale. Its rect is [-size/2, size/2] in its own
// frame (pivot at the centre). Root nodes' parent frame is the canvas (720 x 1280, y up).
//
// Live trees: a node is live when the root of its tree is a scene root (the Engine's screen and
// persistent roots, or one made with Node::CreateSceneRoot). Only live components wake up, get
// OnEnable and run; a subtree kept outside (a template) is inert.
//
// Destroy() only marks the node and its subtree: the node stays in memory, Find skips it, its
// scheduled calls, routines and tweens stop at once, and the end-of-frame sweep removes it
// (OnDisable, OnDestroy, delete). Pointers to nodes are therefore stable during a frame; hold
// NodeRef / WeakRef across frames.
class Engine;

class Node {
public:
    explicit Node(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A root whose tree is live (for tests and tools; the Engine owns the game's roots, and its
    // roots name it as their engine).
    static std::unique_ptr<Node> CreateSceneRoot(std::string name, Engine* engine = nullptr);

    // --- Tree ---
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    Node* Parent() const { return parent; }
    Node& Root();
    bool IsLive() const;  // in a tree under a scene root

    // The engine whose scene holds this node (its clock, scheduler, tweens, input and hit tests):
    // the engine of its scene root; null outside an engine's scene.
    Engine* FindEngine() const;
    // The same for code that runs only in an engine's scene; aborts naming the node otherwise.
    Engine& GetEngine() const;

    Node& CreateChild(std::string childName);
    // Takes ownership and returns the child (a null child is logged and this node returned).
    Node& AddChild(std::unique_ptr<Node> child);
    // Moves this node under newParent (appended last). keepWorld keeps its world position,
    // rotation and scale. Refused (logged) for roots and for moves under its own subtree.
    void SetParent(Node& newParent, bool keepWorld = false);

    size_t ChildCount() const { return children.size(); }
    Node& Child(size_t index) const { return *children[index]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // Path of child names, "a/b/c"; null when missing. Skips destroyed nodes, finds inactive ones.
    Node* Find(std::string_view path) const;
    // First node of that name in the subtree (this node excluded), depth first in sibling order.
    Node* FindDeep(std::string_view childName) const;
    // "root/a/b" from the tree's root down to this node.
    std::string Path() const;

    void Destroy();
    bool IsDestroyed() const { return destroyed; }

    // A deep copy of this subtree (names, transforms, active flags, draw-order overrides, copies
    // of components via Component::Clone), detached and inert until added to a live tree.
    std::unique_ptr<Node> Clone() const;
    // Clones templateNode under parent and returns the copy.
    static Node& Instantiate(const Node& templateNode, Node& parent);

    // --- Transform ---
    Vec2 localPosition;
    float rotation = 0.0f;  // degrees, counter-clockwise
    Vec2 scale{1.0f, 1.0f};
    Vec2 size;
    // Draw-order override for layered elements: nodes with a value are drawn (and hit-tested)
    // after the whole normal tree, in ascending order, ties in tree order.
    std::optional<int> sortingOrder;

    Affine2 LocalTransform() const { return Affine2::FromTrs(localPosition, rotation, scale); }
    Affine2 WorldTransform() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    Rect LocalRect() const { return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}; }
    // Converts between canvas units and this node's frame.
    Vec2 WorldToLocal(Vec2 world) const { return WorldTransform().Inverse().Apply(world); }
    Vec2 LocalToWorld(Vec2 local) const { return WorldTransform().Apply(local); }

    // --- Active flag ---
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;  // this node and all its ancestors active

    // --- Components ---
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    // This node first, then its subtree depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeSelf) {
            return nullptr;
        }
        if (T* here = GetComponent<T>()) {
            return here;
        }
        for (const auto& child : children) {
            if (!child->destroyed) {
                if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    size_t ComponentCount() const { return components.size(); }
    Component& ComponentAt(size_t index) const { return *components[index]; }

    // Removes the destroyed nodes of this tree (OnDisable, OnDestroy, delete). The Engine calls
    // it at the end of each frame for its roots; call it yourself for roots of your own.
    void SweepDestroyed();

    // Alive token for NodeRef / WeakRef; expires when the node is deleted.
    std::weak_ptr<Node> Token() const { return token; }

private:
    friend class Engine;

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Node> Detach();
    void RefreshLifecycle();
    void RefreshLifecycle(bool live);
    void RefreshOwnComponents(bool live);
    void MarkDestroyed();
    void SweepDestroyedBelow();
    void RunRemovalHooks();
    std::unique_ptr<Node> CloneInto(CloneMap& map) const;

    std::string name;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    std::shared_ptr<Node> token;  // non-owning (no-op deleter)
    bool activeSelf = true;
    bool destroyed = false;
    bool sceneRoot = false;
    Engine* engine = nullptr;        // on scene roots: the engine that owns them
    bool hasDestroyedBelow = false;  // on roots: a sweep has work to do
};

// Non-owning reference to a node: Get() is null once the node is destroyed (marked or deleted),
// never a dangling pointer.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node& node) : token(node.Token()), raw(&node) {}  // NOLINT: implicit by design
    NodeRef(Node* node) {                                     // NOLINT
        if (node != nullptr) {
            token = node->Token();
            raw = node;
        }
    }

    Node* Get() const { return token.expired() || raw->IsDestroyed() ? nullptr : raw; }
    explicit operator bool() const { return Get() != nullptr; }
    Node* operator->() const { return Get(); }
    Node& operator*() const { return *Get(); }
    bool operator==(const NodeRef& other) const { return Get() == other.Get(); }

private:
    std::weak_ptr<Node> token;
    Node* raw = nullptr;
};

// Non-owning reference to a component; null once its node is destroyed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T& component) : node(component.GetNode()), raw(&component) {}  // NOLINT
    WeakRef(T* component) {                                                // NOLINT
        if (component != nullptr) {
            node = NodeRef(component->GetNode());
            raw = component;
        }
    }

    T* Get() const { return node.Get() != nullptr ? raw : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    NodeRef node;
    T* raw = nullptr;
};

}  // namespace lp
