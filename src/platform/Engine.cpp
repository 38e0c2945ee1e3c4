#include "platform/Engine.h"

#include <cstdio>
#include <cstdlib>

namespace lp {

namespace {

Engine* currentEngine = nullptr;

void CollectComponents(Node& node, std::vector<Component*>& out) {
    if (node.IsDestroyed() || !node.ActiveSelf()) {
        return;
    }
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        out.push_back(&node.ComponentAt(i));
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectComponents(node.Child(i), out);
    }
}

}  // namespace

Engine::Engine(WallClock wallClock)
    : wall(wallClock),
      scheduler(clock),
      tweens(clock),
      screenRoot(Node::CreateSceneRoot("Screen")),
      persistentRoot(Node::CreateSceneRoot("Persistent")) {
    roots[0] = screenRoot.get();
    roots[1] = persistentRoot.get();
    currentEngine = this;
}

Engine::~Engine() {
    Engine* previous = currentEngine;
    currentEngine = this;
    // An orderly end: every component gets OnDisable and OnDestroy while the services still
    // exist, then the scheduled work goes.
    for (Node* root : roots) {
        for (size_t i = 0; i < root->ChildCount(); ++i) {
            root->Child(i).Destroy();
        }
        root->SweepDestroyed();
    }
    scheduler.Clear();
    tweens.Clear();
    screenRoot.reset();
    persistentRoot.reset();
    currentEngine = previous == this ? nullptr : previous;
}

Engine& Engine::Current() {
    if (currentEngine == nullptr) {
        std::fputs("letterpath: no Engine exists; create one before using the engine services\n",
                   stderr);
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() {
    return currentEngine;
}

void Engine::MakeCurrent() {
    currentEngine = this;
}

void Engine::RunFrame(float realDelta, std::span<const PointerEvent> events, Canvas* canvas) {
    currentEngine = this;
    clock.Advance(realDelta);
    if (wall.IsVirtual()) {
        wall.AdvanceSeconds(clock.unscaledDeltaTime);
    }
    input.BeginFrame(events);
    RunUpdates();
    scheduler.Tick();
    tweens.Tick();
    if (canvas != nullptr) {
        Render(*canvas);
    }
    EndOfFrame();
}

void Engine::RunUpdates() {
    // The components present when the pass begins; what is added meanwhile waits for the next
    // frame. Pointers stay valid through the frame because nodes are only deleted at its end.
    updateScratch.clear();
    for (Node* root : roots) {
        CollectComponents(*root, updateScratch);
    }
    const auto runnable = [](const Component* component) {
        return component->enabled && !component->node->IsDestroyed();
    };
    for (Component* component : updateScratch) {
        if (!component->started && runnable(component)) {
            component->started = true;
            component->Start();
        }
    }
    const float dt = clock.deltaTime;
    for (Component* component : updateScratch) {
        if (component->started && runnable(component)) {
            component->Update(dt);
        }
    }
}

void Engine::Render(Canvas& canvas) {
    canvas.Clear(clearColor);
    detail::WalkDrawOrder(
        Roots(), drawScratch,
        [&canvas](Node& node, DrawContext& ctx) {
            const size_t count = node.ComponentCount();
            for (size_t i = 0; i < count; ++i) {
                node.ComponentAt(i).PreChildren(canvas, ctx);
            }
            for (size_t i = 0; i < count; ++i) {
                node.ComponentAt(i).Draw(canvas, ctx);
            }
        },
        [&canvas](Node& node) {
            for (size_t i = node.ComponentCount(); i > 0; --i) {
                node.ComponentAt(i - 1).PostChildren(canvas);
            }
        });
}

void Engine::EndOfFrame() {
    screens.ApplyPending(*screenRoot);
    scheduler.Sweep();
    tweens.Sweep();
    for (Node* root : roots) {
        root->SweepDestroyed();
    }
}

std::vector<HitBox*> Engine::HitTest(Vec2 point) const {
    return HitTestAll(Roots(), point);
}

HitBox* Engine::HitTestFirst(Vec2 point, std::string_view tag) const {
    return lp::HitTestFirst(Roots(), point, tag);
}

}  // namespace lp
