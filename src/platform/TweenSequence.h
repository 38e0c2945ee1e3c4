#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace lp {

namespace detail {
class SequenceRun;
}

// A running sequence, as a value: copy and keep it as long as you like. It reads as not playing
// once the sequence has ended, was killed, stopped because a node it animates was destroyed (or
// one of its tweens was killed from outside), or its owner node was destroyed.
class SequenceHandle {
public:
    SequenceHandle() = default;

    bool IsPlaying() const;
    // Stops the sequence where it is: its running tweens are killed (values stay where they
    // are) and no later step or callback runs.
    void Kill();

    // co_await handle: the routine resumes in the first frame after the sequence is over (the
    // scheduler runs before the tweens, so a sequence ending in frame N resumes it in N+1).
    detail::RoutineWait operator co_await() const;

private:
    friend class TweenSequence;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceRun> value) : run(std::move(value)) {}
    std::weak_ptr<detail::SequenceRun> run;
};

// A chain of steps, each one or more tweens run side by side, an interval or a callback, built
// first and then played on an owner node:
//
//   TweenSequence wobble;
//   wobble.Append(node, [a](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, a, 0.06f);
//   })
//       .Append(node, [a](TweenManager& t, Node& n) -> Tween& { return t.RotateTo(n, -a, 0.06f); })
//       .AppendCallback([] { ... });
//   SequenceHandle handle = std::move(wobble).Play(tweens, owner);
//
// A step's tweens are made when the step starts, so each reads its start value then, exactly
// as a tween made in the previous one's OnComplete would: a step that starts in frame N (when the
// step before ended, or in Play) and lasts d ends in frame N + d × 60, and a callback runs in the
// frame, and at the moment, that the step before it ends. Play starts the first step at once.
//
// A step ends when every member has ended (a member tween's own OnComplete runs first). When a
// node a step animates is gone as the step starts, or a member tween dies without completing
// (killed from outside, or its node destroyed), the sequence stops there, as would a chain of
// callbacks. The owner's death stops it before its next step; a tween made on another node
// then runs to its own end. Killing a member tween with completion (Kill(true)) ends that member
// and so moves the sequence on.
class TweenSequence {
public:
    // Makes a step's tween with the tweens the sequence plays on; null stops the sequence.
    using Maker = std::function<Tween*(TweenManager&)>;
    // Makes a step's tween on a node that the step checks is still there.
    using NodeMaker = std::function<Tween&(TweenManager&, Node&)>;

    // Each Append starts a new step; Join adds a member to the last step (or starts the first).
    TweenSequence& Append(Maker make);
    TweenSequence& Append(Node& node, NodeMaker make);
    TweenSequence& Append(TweenSequence inner);
    TweenSequence& Join(Maker make);
    TweenSequence& Join(Node& node, NodeMaker make);
    TweenSequence& Join(TweenSequence inner);
    // A step that only waits (a timed hold on the owner).
    TweenSequence& AppendInterval(float seconds);
    // A step that calls action and goes on at once (the sequence may be killed from inside it).
    TweenSequence& AppendCallback(std::function<void()> action);
    // A step that asks whether to go on: false ends the sequence there, as if it had no more
    // steps (a sequence it runs in goes on).
    TweenSequence& AppendCondition(std::function<bool()> goOn);
    // After its last step the sequence starts again from its first, until it stops. A loop whose
    // steps run no tween stops after one round rather than spin.
    TweenSequence& Loop();

    bool Empty() const { return steps.empty(); }

    // Starts the sequence, owned by owner (it dies with it); intervals are holds on owner.
    SequenceHandle Play(TweenManager& tweens, Node& owner) &&;

private:
    friend class detail::SequenceRun;
    struct Member {
        Maker make;                            // a tween, or
        std::shared_ptr<TweenSequence> inner;  // a sequence running alongside
        float interval = -1.0f;                // an interval on the owner (>= 0)
    };
    struct Step {
        std::vector<Member> members;
        std::function<void()> callback;   // a callback step has no members,
        std::function<bool()> condition;  // nor has a condition step
    };
    TweenSequence& Add(Member member, bool join);

    std::vector<Step> steps;
    bool loop = false;
};

// The common node steps, for Append(node, ...) and Join(node, ...).
namespace step {
TweenSequence::NodeMaker RotateTo(float degrees, float seconds, Ease ease = DefaultEase);
TweenSequence::NodeMaker ScaleTo(Vec2 scale, float seconds, Ease ease = DefaultEase);
TweenSequence::NodeMaker ScaleTo(float scale, float seconds, Ease ease = DefaultEase);
TweenSequence::NodeMaker LocalMoveTo(Vec2 local, float seconds, Ease ease = DefaultEase);
TweenSequence::NodeMaker MoveTo(Vec2 world, float seconds, Ease ease = DefaultEase);
}  // namespace step

}  // namespace lp
