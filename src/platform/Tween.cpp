/*
 * Runs timed animations of values that belong to nodes. TweenManager creates the tweens and owns
 * them in one list; its Tick steps them with the clock's frame delta, and Step turns elapsed time
 * into eased progress for the virtual Apply. Begin runs once before the first Apply, since it
 * fixes the start and end that Apply works between. Ended tweens are first marked dead and stay in
 * the list until Sweep removes them, which keeps indices and references steady while callbacks
 * run. Their memory is recycled through a pool shared by the whole process.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <new>

namespace lp {

namespace {

// Durations are sums of float frame deltas; this slack keeps a 0.5 s tween from slipping a frame
// over rounding.
constexpr double TimeSlack = 1e-4;

// p may lie outside 0 to 1 when an ease overshoots; the result then runs past a or b.
float Lerp(float a, float b, float p) {
    return a + (b - a) * p;
}
Vec2 Lerp(Vec2 a, Vec2 b, float p) {
    return {Lerp(a.x, b.x, p), Lerp(a.y, b.y, p)};
}
Color Lerp(Color a, Color b, float p) {
    return {Lerp(a.r, b.r, p), Lerp(a.g, b.g, p), Lerp(a.b, b.b, p), Lerp(a.a, b.a, p)};
}
float Offset(float a, float b) {
    return a + b;
}
Vec2 Offset(Vec2 a, Vec2 b) {
    return a + b;
}
Color Offset(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Freed tween memory by size, in steps of 16 bytes up to 512; a tween of another size, or one
// freed while its class's list is full, goes to the heap as usual. Under the address sanitizer
// nothing is kept, so a tween used after it is gone is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool KeepTweenMemory = false;
#else
constexpr bool KeepTweenMemory = true;
#endif
constexpr std::size_t PoolStep = 16;
constexpr std::size_t PoolClasses = 32;
constexpr std::size_t KeptPerClass = 512;

// Free lists of raw blocks, one per size class. A block handed out is no longer known to the pool,
// and comes back only through Give.
class TweenPool {
public:
    static TweenPool& Instance() {
        static TweenPool pool;
        return pool;
    }
    // Tweens freed while statics are destroyed, after the pool itself, go to the heap.
    static bool Gone() { return gone; }

    // A miss allocates the full size of the class rather than the size asked for, so that the
    // block can later serve any request of the same class.
    void* Take(std::size_t size) {
        const std::size_t kind = ClassOf(size);
        if (kind < PoolClasses) {
            std::lock_guard lock(mutex);
            std::vector<void*>& list = free[kind];
            if (!list.empty()) {
                void* memory = list.back();
                list.pop_back();
                return memory;
            }
        }
        return ::operator new(Rounded(size));
    }

    // size must lead to the same class as the size given to Take, or a later Take could hand out a
    // block that is too small.
    void Give(void* memory, std::size_t size) {
        const std::size_t kind = ClassOf(size);
        if (kind < PoolClasses) {
            std::lock_guard lock(mutex);
            std::vector<void*>& list = free[kind];
            if (list.size() < KeptPerClass) {
                // The list gets its full capacity at its first block, so later pushes do not
                // allocate while the mutex is held.
                if (list.capacity() == 0) {
                    list.reserve(KeptPerClass);
                }
                list.push_back(memory);
                return;
            }
        }
        ::operator delete(memory);
    }

    ~TweenPool() {
        for (std::size_t kind = 0; kind < PoolClasses; ++kind) {
            for (void* memory : free[kind]) {
                ::operator delete(memory);
            }
        }
        // A plain static bool has no destructor, so it can still be read once the pool is
        // destroyed.
        gone = true;
    }

private:
    TweenPool() = default;
    // Sizes 1 to 16 give class 0, 17 gives 1 and 512 gives 31. 513 gives 32, which is past the
    // last list and therefore means the heap. Size 0 counts as 1 so that the subtraction cannot
    // wrap.
    static std::size_t ClassOf(std::size_t size) {
        return (std::max<std::size_t>(size, 1) - 1) / PoolStep;
    }
    static std::size_t Rounded(std::size_t size) {
        return ClassOf(size) < PoolClasses ? (ClassOf(size) + 1) * PoolStep : size;
    }

    std::mutex mutex;  // engines of tests may run side by side
    std::array<std::vector<void*>, PoolClasses> free;
    static inline bool gone = false;
};

// Rotation difference folded into (-180, 180].
float ShorterTurn(float from, float to) {
    // fmod keeps the sign of the difference, so delta lies between -360 and 360 and one correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is
    // 340, which becomes -20.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta <= -180.0f) {
        delta += 360.0f;
    }
    return delta;
}

// Moves a value of type T from what the getter returns at Begin to the target, through the setter.
// T needs overloads of Lerp and Offset above.
template <class T>
class ValueTween final : public Tween {
public:
    ValueTween(Node& owner, std::function<T()> getter, std::function<void(T)> setter, T end,
               float duration, bool turnShorter = false)
        : Tween(owner, duration),
          get(std::move(getter)),
          set(std::move(setter)),
          target(end),
          shorterTurn(turnShorter) {}

protected:
    void Begin() override {
        // Without a getter the start is a value-initialized T.
        from = get ? get() : T{};
        to = relative ? Offset(from, target) : target;
        if constexpr (std::is_same_v<T, float>) {
            // The end may leave the usual circle: from 350 towards 10 it becomes 370, so the
            // interpolation passes through 360 instead of turning back. A relative turn is left as
            // given, so an offset of 720 makes two full turns.
            if (shorterTurn && !relative) {
                to = from + ShorterTurn(from, to);
            }
        }
    }
    void Apply(float p) override {
        if (set) {
            // The end value is set as given, not as a rounded interpolation.
            set(p == 1.0f ? to : (p == 0.0f ? from : Lerp(from, to, p)));
        }
    }

private:
    std::function<T()> get;
    std::function<void(T)> set;
    T target;
    T from{};
    T to{};
    bool shorterTurn;
};

// Changes no value; the timing in Step is all it needs.
class HoldTween final : public Tween {
public:
    HoldTween(Node& owner, float duration) : Tween(owner, duration) {}

protected:
    void Begin() override {}
    void Apply(float) override {}
};

// Moves a node along a polyline. Begin turns the waypoints into samples and the running length up
// to each of them; Apply looks up the place at a given share of the total length.
class PathTween final : public Tween {
public:
    PathTween(Node& node, std::vector<Vec2> waypoints, float duration, PathType pathType,
              bool localSpace)
        : Tween(node, duration),
          target(&node),
          points(std::move(waypoints)),
          type(pathType),
          local(localSpace) {}

protected:
    void Begin() override {
        // The start is read here rather than in the constructor, so the path begins where the node
        // stands once the delay is over.
        const Vec2 start = Position();
        std::vector<Vec2> controls;
        controls.reserve(points.size() + 1);
        controls.push_back(start);
        for (Vec2 point : points) {
            controls.push_back(relative ? start + point : point);
        }
        samples.clear();
        // With one waypoint there are just two control points, and the straight line between them
        // needs no curve.
        if (type == PathType::Linear || controls.size() < 3) {
            samples = controls;
        } else {
            // Uniform Catmull-Rom through every control point, ends doubled; sampled finely so
            // that the motion can run at constant speed along the sampled curve.
            constexpr int steps = 24;
            const size_t last = controls.size() - 1;
            samples.push_back(controls[0]);
            for (size_t i = 0; i < last; ++i) {
                // At both ends the missing neighbour is replaced by the end point itself, which
                // keeps the indices in range.
                const Vec2 p0 = controls[i == 0 ? 0 : i - 1];
                const Vec2 p1 = controls[i];
                const Vec2 p2 = controls[i + 1];
                const Vec2 p3 = controls[std::min(i + 2, last)];
                // s stops at 23 and p2 is added as it is, so the curve meets its control points
                // without rounding. Three control points give 1 + 2 * 24 = 49 samples.
                for (int s = 1; s < steps; ++s) {
                    const float t = static_cast<float>(s) / steps;
                    const float t2 = t * t;
                    const float t3 = t2 * t;
                    samples.push_back((p1 * 2.0f + (p2 - p0) * t +
                                       (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                                       (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                                      0.5f);
                }
                samples.push_back(p2);
            }
        }
        // lengths[i] is the distance along the path to samples[i]: samples (0,0), (3,4), (3,10)
        // give 0, 5, 11.
        lengths.assign(samples.size(), 0.0f);
        for (size_t i = 1; i < samples.size(); ++i) {
            lengths[i] = lengths[i - 1] + (samples[i] - samples[i - 1]).Length();
        }
    }

    void Apply(float p) override {
        if (samples.empty()) {
            return;
        }
        // An overshooting ease is held at the ends, as the path has no points beyond them.
        p = std::clamp(p, 0.0f, 1.0f);
        const float total = lengths.back();
        // A total of zero means that the samples coincide, and there is no length to divide into
        // shares.
        if (p >= 1.0f || total <= 0.0f) {
            SetPosition(samples.back());
            return;
        }
        const float distance = p * total;
        // Finds the first sample farther along than distance. With lengths 0, 5, 11 and distance 8
        // that is index 2, and the place is (8 - 5) / 6 = 0.5 of the way from sample 1 to sample
        // 2.
        const auto upper = std::upper_bound(lengths.begin(), lengths.end(), distance);
        const size_t i = static_cast<size_t>(std::distance(lengths.begin(), upper));
        if (i == 0) {
            SetPosition(samples.front());
            return;
        }
        if (i >= samples.size()) {
            SetPosition(samples.back());
            return;
        }
        const float span = lengths[i] - lengths[i - 1];
        const float f = span > 0.0f ? (distance - lengths[i - 1]) / span : 1.0f;
        SetPosition(Lerp(samples[i - 1], samples[i], f));
    }

private:
    Vec2 Position() const { return local ? target->localPosition : target->WorldPosition(); }
    void SetPosition(Vec2 v) {
        if (local) {
            target->localPosition = v;
        } else {
            target->SetWorldPosition(v);
        }
    }

    Node* target;
    std::vector<Vec2> points;
    PathType type;
    bool local;
    std::vector<Vec2> samples;
    std::vector<float> lengths;
};

}  // namespace

// --- Tween ---

Tween::Tween(Node& ownerNode, float seconds)
    : ownerToken(ownerNode.Token()),
      owner(&ownerNode),
      duration(std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f) {}

Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}

// A negative or non-finite delay becomes 0, so the comparison in Step stays meaningful.
Tween& Tween::SetDelay(float seconds) {
    delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetId(std::string value) {
    id = std::move(value);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    onComplete = std::move(action);
    return *this;
}

// Any negative count is stored as -1, for endless, and 0 becomes a single run.
Tween& Tween::SetLoops(int count, LoopType type) {
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool value) {
    relative = value;
    return *this;
}

Tween& Tween::SetUnscaled(bool value) {
    unscaled = value;
    return *this;
}

Tween::~Tween() {
    if (watch) {
        // Moving watch out keeps the watcher alive during the call and clears the member first.
        // The derived part of the tween is already destroyed, so MemberLost can use the pointer to
        // tell which tween it was, but not for its virtual methods.
        const std::shared_ptr<detail::MemberWatch> lost = std::move(watch);
        lost->MemberLost(this);
    }
}

void Tween::Completed() {
    if (onComplete) {
        // The action is moved out before it runs, so it cannot run a second time.
        std::function<void()> action = std::move(onComplete);
        action();
    }
    if (watch) {
        // With watch emptied here, the destructor does not also report this tween as lost.
        const std::shared_ptr<detail::MemberWatch> ended = std::move(watch);
        ended->MemberEnded(this);
    }
}

// The weak token tells whether the node still exists; the raw pointer is given out only while it
// does.
Node* Tween::Owner() const {
    return ownerToken.expired() ? nullptr : owner;
}

void Tween::Finish() {
    float end = 1.0f;
    // An even number of yoyo runs ends back at the start: two runs go 0 to 1 and then 1 to 0.
    if (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) {
        end = 0.0f;
    }
    Apply(Evaluate(ease, end));
}

bool Tween::Step(float dt) {
    if (paused) {
        return false;
    }
    elapsed += dt;
    if (elapsed + TimeSlack < delay) {
        return false;
    }
    // Begin waits for the delay, so changes made to the value in the meantime count as part of the
    // start.
    if (!begun) {
        begun = true;
        Begin();
    }
    // The slack can let a tween through slightly before its delay is over, which would make the
    // difference negative.
    const double run = std::max(0.0, elapsed - delay);
    // Handled before the divisions by duration below. Such a tween ends at once, even if it was
    // set to loop forever.
    if (duration <= 0.0f) {
        Finish();
        return true;
    }
    if (loops > 0 && run + TimeSlack >= static_cast<double>(duration) * loops) {
        Finish();
        return true;
    }
    // With a duration of 0.5 and a run of 0.7, loopIndex is 1 and p is 0.4. A yoyo plays odd runs
    // backwards, so there p becomes 0.6.
    const double loopIndex = std::floor(run / duration);
    float p = static_cast<float>((run - loopIndex * duration) / duration);
    if (loopType == LoopType::Yoyo && static_cast<int64_t>(loopIndex) % 2 == 1) {
        p = 1.0f - p;
    }
    Apply(Evaluate(ease, p));
    return false;
}

void Tween::Kill(bool complete) {
    if (dead) {
        return;
    }
    // Set before OnComplete can run, so a Kill of the same tween from inside the callback returns
    // at once.
    dead = true;
    if (complete && Owner() != nullptr && !owner->IsDestroyed()) {
        // A tween killed during its delay has no start or end yet; Finish needs the ones Begin
        // computes.
        if (!begun) {
            begun = true;
            Begin();
        }
        Finish();
        Completed();
    }
}

void* Tween::operator new(std::size_t size) {
    if (!KeepTweenMemory || TweenPool::Gone()) {
        return ::operator new(size);
    }
    return TweenPool::Instance().Take(size);
}

// The virtual destructor makes size that of the actual derived class, matching what operator new
// received. Pool blocks also come from the global operator new, so the heap can take them back
// once the pool is gone.
void Tween::operator delete(void* memory, std::size_t size) {
    if (!KeepTweenMemory || TweenPool::Gone()) {
        ::operator delete(memory);
        return;
    }
    TweenPool::Instance().Give(memory, size);
}

// --- TweenManager ---

TweenManager::TweenManager(const GameClock& gameClock) : clock(gameClock) {}

TweenManager::~TweenManager() = default;

Tween& TweenManager::Add(std::unique_ptr<Tween> tween) {
    // Tick compares this with the current frame to hold back the first step.
    tween->bornFrame = clock.frame;
    tweens.push_back(std::move(tween));
    // The list holds pointers, so this reference stays good when the vector grows.
    return *tweens.back();
}

Tween& TweenManager::TweenFloat(Node& owner, std::function<float()> get,
                                std::function<void(float)> set, float to, float duration) {
    return Add(
        std::make_unique<ValueTween<float>>(owner, std::move(get), std::move(set), to, duration));
}

Tween& TweenManager::TweenVec2(Node& owner, std::function<Vec2()> get,
                               std::function<void(Vec2)> set, Vec2 to, float duration) {
    return Add(
        std::make_unique<ValueTween<Vec2>>(owner, std::move(get), std::move(set), to, duration));
}

Tween& TweenManager::TweenColor(Node& owner, std::function<Color()> get,
                                std::function<void(Color)> set, Color to, float duration) {
    return Add(
        std::make_unique<ValueTween<Color>>(owner, std::move(get), std::move(set), to, duration));
}

Tween& TweenManager::MoveTo(Node& node, Vec2 world, float duration) {
    // The lambdas keep a bare pointer to the node. That works because the node is also the owner,
    // and Tick and Kill check the owner before they let a tween touch its value.
    Node* n = &node;
    return TweenVec2(
        node, [n] { return n->WorldPosition(); }, [n](Vec2 v) { n->SetWorldPosition(v); }, world,
        duration);
}

Tween& TweenManager::LocalMoveTo(Node& node, Vec2 local, float duration) {
    Node* n = &node;
    return TweenVec2(
        node, [n] { return n->localPosition; }, [n](Vec2 v) { n->localPosition = v; }, local,
        duration);
}

Tween& TweenManager::ScaleTo(Node& node, Vec2 scale, float duration) {
    Node* n = &node;
    return TweenVec2(
        node, [n] { return n->scale; }, [n](Vec2 v) { n->scale = v; }, scale, duration);
}

Tween& TweenManager::RotateTo(Node& node, float degrees, float duration) {
    Node* n = &node;
    // Built directly rather than through TweenFloat, which has no way to pass the shorter-turn
    // flag.
    return Add(std::make_unique<ValueTween<float>>(
        node, [n] { return n->rotation; }, [n](float v) { n->rotation = v; }, degrees, duration,
        true));
}

Tween& TweenManager::SizeTo(Node& node, Vec2 size, float duration) {
    Node* n = &node;
    return TweenVec2(
        node, [n] { return n->size; }, [n](Vec2 v) { n->size = v; }, size, duration);
}

Tween& TweenManager::PathTo(Node& node, std::vector<Vec2> points, float duration, PathType type,
                            bool local) {
    return Add(std::make_unique<PathTween>(node, std::move(points), duration, type, local));
}

Tween& TweenManager::Hold(Node& owner, float duration) {
    return Add(std::make_unique<HoldTween>(owner, duration));
}

namespace {

// The owner is checked as well as the dead flag because a node can go away between two ticks,
// before the tween has been marked.
bool Live(const Tween& tween) {
    const Node* owner = tween.Owner();
    return tween.IsAlive() && owner != nullptr && !owner->IsDestroyed();
}

}  // namespace

// A paused tween stays in the list and gathers no elapsed time, so PlayTweens resumes it where it
// stopped, even within its delay.
void TweenManager::PauseTweens(std::string_view id) {
    for (auto& tween : tweens) {
        if (tween->Id() == id) {
            tween->Pause();
        }
    }
}

void TweenManager::PlayTweens(std::string_view id) {
    for (auto& tween : tweens) {
        if (tween->Id() == id) {
            tween->Play();
        }
    }
}

void TweenManager::KillTweens(std::string_view id, bool complete) {
    // By index: completing one may start others.
    for (size_t i = 0; i < tweens.size(); ++i) {
        // Kill marks the tween but leaves it in the list, so the indices do not shift during the
        // loop.
        if (tweens[i]->Id() == id && Live(*tweens[i])) {
            tweens[i]->Kill(complete);
        }
    }
}

void TweenManager::KillTweens(const Node& owner, bool complete) {
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (tweens[i]->Owner() == &owner && Live(*tweens[i])) {
            tweens[i]->Kill(complete);
        }
    }
}

bool TweenManager::IsTweening(std::string_view id) const {
    return std::any_of(tweens.begin(), tweens.end(),
                       [&](const auto& tween) { return tween->Id() == id && Live(*tween); });
}

bool TweenManager::IsTweening(const Node& owner) const {
    return std::any_of(tweens.begin(), tweens.end(),
                       [&](const auto& tween) { return tween->Owner() == &owner && Live(*tween); });
}

void TweenManager::Tick() {
    ticking = true;
    // Callbacks may append tweens during the pass; the count taken here leaves those for a later
    // frame.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Refers to the tween itself, not to its slot, so it stays valid if a callback makes the
        // vector reallocate.
        Tween& tween = *tweens[i];
        if (!Live(tween)) {
            tween.dead = true;
            continue;
        }
        if (tween.bornFrame >= clock.frame) {
            continue;
        }
        const float dt = tween.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
        if (tween.Step(dt)) {
            // Marked before the callbacks, so code in OnComplete that asks IsTweening no longer
            // finds this one.
            tween.dead = true;
            tween.Completed();
        }
    }
    ticking = false;
    Sweep();
}

void TweenManager::Sweep() {
    // A Sweep called from a callback does nothing, as erasing would shift the list under the loop
    // in Tick. Tick sweeps by itself at its end.
    if (ticking) {
        return;
    }
    ticking = true;  // a tween's captures may run code when destroyed
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& tween) { return !Live(*tween); });
    ticking = false;
}

void TweenManager::Clear() {
    // The tweens are destroyed when dying leaves scope, after the member list is already empty.
    // Code run by their destructors, such as MemberLost, thus sees an empty manager rather than a
    // half-cleared one.
    std::vector<std::unique_ptr<Tween>> dying = std::move(tweens);
    tweens.clear();
}

// Paused and delayed tweens count too; dead ones still waiting for Sweep do not.
size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens.begin(), tweens.end(),
                                             [](const auto& tween) { return Live(*tween); }));
}

}  // namespace lp
