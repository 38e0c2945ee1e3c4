#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/DrawOrder.h"
#include "platform/GameClock.h"
#include "platform/HitBox.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/PointerEvent.h"
#include "platform/Scheduler.h"
#include "platform/ScreenManager.h"
#include "platform/Tween.h"

namespace lp {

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
// Reaching the services: Engine::Current() is the engine that was created last (and is still
// alive) or that last ran a frame, so components and game code can write
// Engine::Current().Tweens(). Tests create their own Engine; one at a time is the normal case.
class Engine {
public:
    explicit Engine(WallClock wallClock = WallClock::System());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // aborts with a message when no engine exists
    static Engine* CurrentOrNull();
    void MakeCurrent();

    void RunFrame(float realDelta, std::span<const PointerEvent> events, Canvas* canvas);
    // One headless frame: exactly HeadlessFrameSeconds of real time.
    void RunHeadlessFrame(std::span<const PointerEvent> events, Canvas* canvas) {
        RunFrame(HeadlessFrameSeconds, events, canvas);
    }
    // Draws both roots (what step 5 of RunFrame does).
    void Render(Canvas& canvas);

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
    HitBox* HitTestFirst(Vec2 point, std::string_view tag = {}) const;

    Color clearColor = Color{0.0f, 0.0f, 0.0f, 1.0f};

private:
    void RunUpdates();
    void EndOfFrame();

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
};

}  // namespace lp
