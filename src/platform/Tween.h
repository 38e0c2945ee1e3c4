#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Easing.h"
#include "platform/GameClock.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

class Tween;

namespace detail {
class SequenceRun;

// A sequence waiting for one of its member tweens: told when the tween completes (after the
// tween's own OnComplete) or goes without having completed.
class MemberWatch {
public:
    virtual void MemberEnded(Tween* tween) = 0;
    virtual void MemberLost(Tween* tween) = 0;

protected:
    ~MemberWatch() = default;
};
}  // namespace detail

enum class LoopType { Restart, Yoyo };
enum class PathType { Linear, CatmullRom };

// One running animation of a value, owned by a node (it dies with the node). Configure it right
// after creation; the reference stays valid until the tween ends or is killed and swept, so do
// not keep it across frames: name it with SetId and address it through the TweenManager.
//
// Timing: a tween created during frame N takes its first step in frame N+1. After its delay
// it reads the start value (so a tween to the current value is a timed hold), then runs for its
// duration; the step in which the delay plus the duration has passed applies the end value
// exactly and then calls OnComplete.
class Tween {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Tweens come and go many times a second (a cell's pulse for every traced letter): the
    // memory of one that is gone is kept for the next of its size instead of going back to
    // the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    Tween& SetEase(Ease value);
    Tween& SetDelay(float seconds);
    Tween& SetId(std::string value);
    Tween& OnComplete(std::function<void()> action);
    // loops: total number of runs (-1 forever). OnComplete follows the last run.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is taken as an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Runs on unscaled time (not stopped by a zero time scale).
    Tween& SetUnscaled(bool unscaled = true);

    void Pause() { paused = true; }
    void Play() { paused = false; }
    // Stops the tween; with complete, first applies the end value and calls OnComplete.
    void Kill(bool complete = false);

    bool IsAlive() const { return !dead; }
    bool IsPaused() const { return paused; }
    const std::string& Id() const { return id; }
    float Duration() const { return duration; }
    Node* Owner() const;

protected:
    Tween(Node& owner, float duration);
    // Reads the start value (once, when the delay is over).
    virtual void Begin() = 0;
    // Sets the value at eased progress p (0 start, 1 end; may overshoot).
    virtual void Apply(float p) = 0;
    bool relative = false;

private:
    friend class TweenManager;
    friend class detail::SequenceRun;  // watches its member tweens
    // Advances by dt; returns true when the tween has just finished.
    bool Step(float dt);
    void Finish();
    // Runs OnComplete, then tells the watching sequence.
    void Completed();

    std::weak_ptr<Node> ownerToken;
    Node* owner = nullptr;
    std::string id;
    std::function<void()> onComplete;
    std::shared_ptr<detail::MemberWatch> watch;  // the sequence this tween is a step of
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // since the tween's first step, delay included
    Ease ease = DefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    uint64_t bornFrame = 0;
    bool begun = false;
    bool paused = false;
    bool unscaled = false;
    bool dead = false;
};

// Runs every tween once per frame, in creation order.
class TweenManager {
public:
    explicit TweenManager(const GameClock& clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Generic tweens on a getter and a setter; owner is the node whose death ends them (the node
    // of the component that holds the value).
    Tween& TweenFloat(Node& owner, std::function<float()> get, std::function<void(float)> set,
                      float to, float duration);
    Tween& TweenVec2(Node& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                     float duration);
    Tween& TweenColor(Node& owner, std::function<Color()> get, std::function<void(Color)> set,
                      Color to, float duration);

    // Node helpers: world position, local position, scale, rotation (the shorter way round),
    // size.
    Tween& MoveTo(Node& node, Vec2 world, float duration);
    Tween& LocalMoveTo(Node& node, Vec2 local, float duration);
    Tween& ScaleTo(Node& node, Vec2 scale, float duration);
    Tween& ScaleTo(Node& node, float uniformScale, float duration) {
        return ScaleTo(node, Vec2{uniformScale, uniformScale}, duration);
    }
    Tween& RotateTo(Node& node, float degrees, float duration);
    Tween& SizeTo(Node& node, Vec2 size, float duration);
    // Moves from the node's current position through points (world, or local when local is
    // set) at constant speed along the path; the last point is reached exactly.
    Tween& PathTo(Node& node, std::vector<Vec2> points, float duration,
                  PathType type = PathType::Linear, bool local = false);
    // Only waits: a timed hold whose OnComplete fires after duration.
    Tween& Hold(Node& owner, float duration);

    // By id (SetId): pause, resume, kill (optionally completing them).
    void PauseTweens(std::string_view id);
    void PlayTweens(std::string_view id);
    void KillTweens(std::string_view id, bool complete = false);
    // Tweens owned by that node (not its children).
    void KillTweens(const Node& owner, bool complete = false);
    bool IsTweening(std::string_view id) const;
    bool IsTweening(const Node& owner) const;

    void Tick();
    // Drops finished and killed tweens and those of destroyed owners.
    void Sweep();
    void Clear();
    size_t ActiveCount() const;

private:
    Tween& Add(std::unique_ptr<Tween> tween);

    const GameClock& clock;
    std::vector<std::unique_ptr<Tween>> tweens;
    bool ticking = false;
};

}  // namespace lp
