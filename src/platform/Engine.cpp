#include "platform/Engine.h"

#include "platform/Backend.h"

namespace lp {

namespace {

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
      screenRoot(Node::CreateSceneRoot("Screen", this)),
      persistentRoot(Node::CreateSceneRoot("Persistent", this)) {
    roots[0] = screenRoot.get();
    roots[1] = persistentRoot.get();
}

Engine::~Engine() {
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
}

void Engine::RunFrame(float realDelta, std::span<const PointerEvent> events, Canvas* canvas) {
    BeginFrameLogic(realDelta, events);
    if (canvas != nullptr) {
        Render(*canvas);
    }
    EndOfFrame();
}

bool Engine::RunFrameDrawnIfChanged(float realDelta, std::span<const PointerEvent> events,
                                    Backend& backend, bool force) {
    BeginFrameLogic(realDelta, events);
    // The walk without pixels costs a few per cent of a drawn frame; the output size is part of
    // the picture.
    const Vec2 size = backend.ScreenSize();
    signature.Reset((static_cast<uint64_t>(size.x) << 32) ^ static_cast<uint64_t>(size.y));
    Render(signature);
    const bool draw = force || drawnSignature != signature.Value();
    if (draw) {
        Canvas& canvas = backend.BeginFrame();
        Render(canvas);
        backend.EndFrame();
        drawnSignature = signature.Value();
    }
    EndOfFrame();
    return draw;
}

double Engine::SecondsToNextWork() const {
    if (tweens.ActiveCount() > 0 || input.PointerHeld()) {
        return 0.0;
    }
    return scheduler.SecondsToNextWork();
}

void Engine::BeginFrameLogic(float realDelta, std::span<const PointerEvent> events) {
    clock.Advance(realDelta);
    if (wall.IsVirtual()) {
        wall.AdvanceSeconds(clock.unscaledDeltaTime);
    }
    input.BeginFrame(events);
    RunUpdates();
    scheduler.Tick();
    tweens.Tick();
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

void Engine::HitTest(Vec2 point, std::vector<HitBox*>& hits) const {
    HitTestAll(Roots(), point, hits, hitScratch);
}

HitBox* Engine::HitTestFirst(Vec2 point, std::string_view tag) const {
    return lp::HitTestFirst(Roots(), point, tag);
}

}  // namespace lp
