#include "platform/Engine.h"

#include <algorithm>
#include <limits>

#include "platform/Backend.h"
#include "platform/DamageCanvas.h"

namespace lp {

namespace {

// Ambient frames come at most at 60 and at least at 4 a second; a frame due within the slack is
// taken as due, so that a 60-a-second loop does not skip one for a fraction of a millisecond.
constexpr double MinAmbientInterval = 1.0 / 60.0;
constexpr double MaxAmbientInterval = 0.25;
constexpr double AmbientSlack = 0.002;
// Output pixels around an ambient draw's box that a frame drawn only where they moved also draws
// again (filtering and whole-pixel rounding reach past the box).
constexpr float DamagePadPixels = 3.0f;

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
    const float ambientSpeed = RenderSignature();
    // Output pixels per canvas unit, as the canvas is fitted into the output.
    const float pixels = std::min(size.x / CanvasWidth, size.y / CanvasHeight);
    ambientInterval = ambientSpeed > 0.0f
                          ? std::clamp(1.0 / (static_cast<double>(ambientSpeed) * pixels),
                                       MinAmbientInterval, MaxAmbientInterval)
                          : 0.0;
    frameAt = clock.unscaledTime;
    const bool ambientDue = drawnAmbient != signature.AmbientValue() &&
                            frameAt - drawnAt >= ambientInterval - AmbientSlack;
    const bool draw = force || drawnSignature != signature.Value() || ambientDue;
    if (draw) {
        // Only ambient components moved: where they were and where they are is drawn again.
        const bool onlyAmbient = !force && drawnSignature == signature.Value() &&
                                 !drawnAmbientUnbounded && !signature.AmbientUnbounded() &&
                                 backend.DrawsPartialFrames();
        damage.clear();
        if (onlyAmbient) {
            damage.assign(drawnAmbientBounds.begin(), drawnAmbientBounds.end());
            damage.insert(damage.end(), signature.AmbientBounds().begin(),
                          signature.AmbientBounds().end());
            MergeDamage(damage, DamagePadPixels / pixels,
                        {0.0f, 0.0f, size.x / pixels, size.y / pixels});
        }
        Canvas& canvas = damage.empty() ? backend.BeginFrame() : backend.BeginPartialFrame(damage);
        Render(canvas);
        backend.EndFrame();
        drawnSignature = signature.Value();
        drawnAmbient = signature.AmbientValue();
        drawnAmbientBounds.assign(signature.AmbientBounds().begin(),
                                  signature.AmbientBounds().end());
        drawnAmbientUnbounded = signature.AmbientUnbounded();
        drawnAt = frameAt;
    }
    EndOfFrame();
    return draw;
}

double Engine::SecondsToAmbientFrame() const {
    if (ambientInterval <= 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    return std::max(drawnAt + ambientInterval - frameAt, 0.0);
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

template <class DrawComponent>
void Engine::Walk(Canvas& canvas, DrawComponent drawComponent) {
    canvas.Clear(clearColor);
    detail::WalkDrawOrder(
        Roots(), drawScratch,
        [&canvas, &drawComponent](Node& node, DrawContext& ctx) {
            const size_t count = node.ComponentCount();
            for (size_t i = 0; i < count; ++i) {
                node.ComponentAt(i).PreChildren(canvas, ctx);
            }
            for (size_t i = 0; i < count; ++i) {
                drawComponent(node.ComponentAt(i), ctx);
            }
        },
        [&canvas](Node& node) {
            for (size_t i = node.ComponentCount(); i > 0; --i) {
                node.ComponentAt(i - 1).PostChildren(canvas);
            }
        });
}

void Engine::Render(Canvas& canvas) {
    Walk(canvas,
         [&canvas](Component& component, const DrawContext& ctx) { component.Draw(canvas, ctx); });
}

float Engine::RenderSignature() {
    float fastest = 0.0f;
    Walk(signature, [this, &fastest](Component& component, const DrawContext& ctx) {
        if (component.ambientSpeed <= 0.0f) {
            component.Draw(signature, ctx);
            return;
        }
        // Only an ambient component that drew something asks for later frames.
        const uint64_t before = signature.AmbientValue();
        signature.SetAmbient(true);
        component.Draw(signature, ctx);
        signature.SetAmbient(false);
        if (signature.AmbientValue() != before) {
            fastest = std::max(fastest, component.ambientSpeed);
        }
    });
    return fastest;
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
