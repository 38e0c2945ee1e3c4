#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/Canvas.h"

namespace lp {

class Engine;
class Node;
class Component;

// Maps the nodes and components of a cloned subtree to their copies, so that a copied component
// can point at the copies of what its original pointed at.
class CloneMap {
public:
    // The copy of original, or original itself when it lies outside the cloned subtree.
    Node* Map(Node* original) const;
    template <class T>
    requires std::is_base_of_v<Component, T> T* Map(T* original) const {
        auto found = components.find(original);
        return found == components.end() ? original : static_cast<T*>(found->second);
    }

    void Add(const Node* original, Node* copy) { nodes[original] = copy; }
    void Add(const Component* original, Component* copy) { components[original] = copy; }

private:
    std::unordered_map<const Node*, Node*> nodes;
    std::unordered_map<const Component*, Component*> components;
};

// Behaviour attached to a node. The node owns its components; they live exactly as long as it.
//
// Life cycle (all on the main thread, driven by the node tree and the Engine):
// - Awake: once, when the component is in a live tree (under a scene root, see Node), i.e. at
//   AddComponent for a node that is already in the scene, else when its subtree is attached.
//   Templates kept outside the scene never wake up.
// - OnEnable / OnDisable: whenever the component becomes active in a live tree or stops being so.
// - Start: once, before the first Update, in the first frame that begins with it active.
// - Update(dt): every frame while active in hierarchy, dt in game seconds. A component added
//   during a frame gets its first Start/Update in the next frame.
// - OnDestroy: when the node is removed in the end-of-frame sweep (after OnDisable).
//
// Drawing, per active node in draw order: PreChildren of every component (may change ctx for
// this node's Draw and for its children, e.g. multiply ctx.alpha or push a clip), then Draw of
// every component, then the children, then PostChildren in reverse component order (pop the
// clip).
class Component {
public:
    Component() = default;
    // Copies carry no node and no life-cycle state: they are fresh components.
    Component(const Component&) {}
    Component& operator=(const Component&) { return *this; }
    virtual ~Component() = default;

    Node& GetNode() const { return *node; }
    bool HasNode() const { return node != nullptr; }
    // The engine of the node's scene (see Node::GetEngine).
    Engine& GetEngine() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void PreChildren(Canvas& /*canvas*/, DrawContext& /*ctx*/) {}
    virtual void Draw(Canvas& /*canvas*/, const DrawContext& /*ctx*/) {}
    virtual void PostChildren(Canvas& /*canvas*/) {}

    // A fresh copy for template instantiation, or null when the component cannot be copied
    // (the clone then lacks it and a warning names the node). CloneableComponent provides it.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on the copy once the whole subtree is cloned, before Awake: re-point references
    // into the original subtree at their copies with map.Map(pointer).
    virtual void OnCloned(const CloneMap& /*map*/) {}

    bool IsStarted() const { return started; }

    // Non-zero for a component whose picture drifts by itself (a background's particles): the
    // fastest it moves, in canvas units a second. A window that sees nothing else change draws
    // its frames only as often as that moves it by a pixel (Engine::RunFrameDrawnIfChanged).
    float ambientSpeed = 0.0f;

private:
    friend class Node;
    friend class Engine;
    Node* node = nullptr;
    bool awoken = false;
    bool enabled = false;  // OnEnable delivered and OnDisable not yet
    bool started = false;
};

// Implements Clone through Derived's copy constructor:
//   class Spin : public CloneableComponent<Spin> { ... };
template <class Derived, class Base = Component>
class CloneableComponent : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace lp
