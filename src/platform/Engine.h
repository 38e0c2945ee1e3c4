#pragma once

#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "platform/DrawOrder.h"
#include "platform/FrameSignature.h"
#include "platform/GameClock.h"
#include "platform/HitBox.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/PointerEvent.h"
#include "platform/Scheduler.h"
#include "platform/ScreenManager.h"
#include "platform/Tween.h"

namespace lp {

class Backend;  // platform/Backend.h

// Frames per game second of the headless run.
inline constexpr float HeadlessFrameSeconds = 1.0f / 60.0f;

// The game loop and its services: clocks, input state, scheduler, tweens, screens and the two
// scene roots (the screen root, replaced by each screen load, and the persistent root, whose
// run-long objects survive screen loads).
//
// RunFrame runs one frame in this order:
//   1. clocks advance (game delta = real delta x time scale) and input takes the frame's events;
//   2. Start, then Update, of every active component (those present when the pass begins);
//   3. scheduler: due delayed calls, then routine steps;
//   4. tweens;
//   5. render, when a canvas is given: clear, the screen root, then the persistent root;
//   6. end of frame: the pending screen load, then the sweep of destroyed nodes.
//
// Reaching the services: there is no current engine. A component reaches the engine of its scene
// through its node (GetEngine(), GetNode().GetEngine()); the engine's two roots name it. Several
// engines can live side by side (tests do), each with its own clocks, scheduler and tweens.
// Objects the game hangs on an engine for its scene's components (one per type, not owned) are
// given with Provide and found with Find.
class Engine {
public:
    explicit Engine(WallClock wallClock = WallClock::System());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RunFrame(float realDelta, std::span<const PointerEvent> events, Canvas* canvas);
    // One headless frame: exactly HeadlessFrameSeconds of real time.
    void RunHeadlessFrame(std::span<const PointerEvent> events, Canvas* canvas) {
        RunFrame(HeadlessFrameSeconds, events, canvas);
    }
    // Draws both roots (what step 5 of RunFrame does).
    void Render(Canvas& canvas);

    // RunFrame for a window: the frame's picture is drawn into the backend and presented only
    // when it differs from the last one drawn there, or when `force` (the window lost its
    // picture). A change of ambient components alone is drawn only once the last drawn frame is
    // older than the time they take to move by one output pixel (kept between 1/60 and 1/4 s),
    // which is as often as the player can see them move, and, where the backend can, only where
    // they were and are (everything under and over them there included). Returns whether it drew.
    bool RunFrameDrawnIfChanged(float realDelta, std::span<const PointerEvent> events,
                                Backend& backend, bool force);
    // Unscaled seconds from the start of the last RunFrameDrawnIfChanged until the ambient
    // components it drew are due to be drawn again (infinity when it drew none).
    double SecondsToAmbientFrame() const;
    // Unscaled seconds until a frame has work to do: 0 while a tween runs, a routine waits a
    // frame or the pointer is held; else until the next delayed call or timed routine wait
    // (infinity when there is none). Updates that change the picture show in the signature.
    double SecondsToNextWork() const;

    GameClock& Clock() { return clock; }
    const GameClock& Clock() const { return clock; }
    WallClock& Wall() { return wall; }
    Scheduler& GetScheduler() { return scheduler; }
    TweenManager& Tweens() { return tweens; }
    const Input& GetInput() const { return input; }
    ScreenManager& Screens() { return screens; }

    Node& ScreenRoot() { return *screenRoot; }
    Node& PersistentRoot() { return *persistentRoot; }
    // Moves node under the persistent root so that it survives screen loads.
    void MakePersistent(Node& node) { node.SetParent(*persistentRoot, true); }
    // Both roots in draw order.
    std::span<Node* const> Roots() const { return roots; }

    // HitTestAll / HitTestFirst over both roots.
    std::vector<HitBox*> HitTest(Vec2 point) const;
    // The same into hits (emptied first), allocating nothing once hits has grown.
    void HitTest(Vec2 point, std::vector<HitBox*>& hits) const;
    HitBox* HitTestFirst(Vec2 point, std::string_view tag = {}) const;

    // What the game hands to its scene's components; Provide(null) withdraws it.
    template <class T>
    void Provide(T* object) {
        provided[std::type_index(typeid(T))] = object;
    }
    template <class T>
    T* Find() const {
        const auto found = provided.find(std::type_index(typeid(T)));
        return found == provided.end() ? nullptr : static_cast<T*>(found->second);
    }

    Color clearColor = Color{0.0f, 0.0f, 0.0f, 1.0f};

private:
    void BeginFrameLogic(float realDelta, std::span<const PointerEvent> events);
    void RunUpdates();
    void EndOfFrame();
    // Render into the signature, the ambient components' calls apart; returns the speed of the
    // fastest ambient component that drew.
    float RenderSignature();
    template <class DrawComponent>
    void Walk(Canvas& canvas, DrawComponent drawComponent);

    GameClock clock;
    WallClock wall;
    Input input;
    Scheduler scheduler;
    TweenManager tweens;
    ScreenManager screens;
    std::unique_ptr<Node> screenRoot;
    std::unique_ptr<Node> persistentRoot;
    Node* roots[2] = {nullptr, nullptr};
    std::vector<Component*> updateScratch;
    std::vector<detail::DeferredDraw> drawScratch;
    mutable std::vector<detail::DeferredDraw> hitScratch;  // HitTest's walk
    std::unordered_map<std::type_index, void*> provided;
    FrameSignature signature;
    std::optional<uint64_t> drawnSignature;
    uint64_t drawnAmbient = 0;
    std::vector<Rect> drawnAmbientBounds;  // the ambient draws' boxes in the last drawn frame
    bool drawnAmbientUnbounded = true;
    std::vector<Rect> damage;      // what a frame of ambient changes alone draws again
    double drawnAt = 0.0;          // unscaled time of the last drawn frame
    double ambientInterval = 0.0;  // 0: the last frame had no ambient drawing
    double frameAt = 0.0;          // unscaled time of the last RunFrameDrawnIfChanged
};

}  // namespace lp
