#include "platform/TweenSequence.h"

#include <algorithm>

namespace lp {

namespace detail {

// One playing sequence. It is kept alive by the completion hooks of the tweens it is waiting
// for (and an inner sequence by its own), so it lasts exactly as long as something can still
// move it on; handles only watch it.
class SequenceRun final : public std::enable_shared_from_this<SequenceRun>, public MemberWatch {
public:
    SequenceRun(TweenManager& manager, Node& ownerNode, std::shared_ptr<const TweenSequence> what)
        : tweens(manager),
          ownerToken(ownerNode.Token()),
          owner(&ownerNode),
          description(std::move(what)) {}

    bool IsPlaying() const { return !over && OwnerAlive(); }

    void Advance();
    void Kill();
    // An inner sequence's report to the sequence it runs in: ended (true) or stopped (false).
    std::function<void(bool)> onEnd;

    // A member tween completed, or went without having completed (the sequence stops).
    void MemberEnded(Tween* tween) override;
    void MemberLost(Tween* tween) override;

private:
    bool OwnerAlive() const { return !ownerToken.expired() && !owner->IsDestroyed(); }
    bool StartMember(const TweenSequence::Member& member);
    void Attach(Tween& tween);
    void Forget(Tween* tween);
    void End(bool finished);

    TweenManager& tweens;
    std::weak_ptr<Node> ownerToken;
    Node* owner;
    std::shared_ptr<const TweenSequence> description;
    size_t next = 0;        // the step to start next
    int pending = 0;        // members of the current step still running
    bool starting = false;  // the current step's members are being made
    bool ranTween = false;  // this round of a loop waited for something
    bool over = false;
    std::vector<Tween*> running;  // member tweens not yet completed or gone
    std::vector<std::weak_ptr<SequenceRun>> inners;
};

void SequenceRun::Advance() {
    const std::shared_ptr<SequenceRun> self = shared_from_this();  // callbacks may drop the rest
    while (!over) {
        if (!OwnerAlive()) {
            End(false);
            return;
        }
        const auto& steps = description->steps;
        if (next >= steps.size()) {
            if (description->loop && ranTween) {
                next = 0;
                ranTween = false;
                continue;
            }
            End(true);
            return;
        }
        const TweenSequence::Step& step = steps[next++];
        if (step.callback) {
            step.callback();
            continue;
        }
        if (step.condition) {
            if (!step.condition()) {
                End(true);
                return;
            }
            continue;
        }
        running.clear();
        inners.clear();
        starting = true;
        for (const TweenSequence::Member& member : step.members) {
            if (!StartMember(member)) {
                End(false);
            }
            if (over) {
                break;
            }
        }
        starting = false;
        if (over || pending > 0) {
            ranTween = ranTween || pending > 0;
            return;
        }
    }
}

bool SequenceRun::StartMember(const TweenSequence::Member& member) {
    if (member.inner) {
        auto child = std::make_shared<SequenceRun>(tweens, *owner, member.inner);
        ++pending;
        inners.push_back(child);
        std::shared_ptr<SequenceRun> self = shared_from_this();
        child->onEnd = [self](bool finished) {
            if (finished) {
                self->MemberEnded(nullptr);
            } else {
                self->MemberLost(nullptr);
            }
        };
        child->Advance();
        return true;
    }
    Tween* tween = member.interval >= 0.0f ? &tweens.Hold(*owner, member.interval)
                                           : (member.make ? member.make(tweens) : nullptr);
    if (tween == nullptr) {
        return false;
    }
    Attach(*tween);
    return true;
}

void SequenceRun::Attach(Tween& tween) {
    ++pending;
    running.push_back(&tween);
    // The tween tells this run when it completes (after its own OnComplete) or goes; a maker
    // makes a new tween, a member of this sequence alone.
    tween.watch = shared_from_this();
}

void SequenceRun::Forget(Tween* tween) {
    if (tween != nullptr) {
        std::erase(running, tween);
    }
}

void SequenceRun::MemberEnded(Tween* tween) {
    Forget(tween);
    if (over) {
        return;
    }
    if (--pending == 0 && !starting) {
        Advance();
    }
}

void SequenceRun::MemberLost(Tween* tween) {
    Forget(tween);
    if (!over) {
        End(false);
    }
}

void SequenceRun::End(bool finished) {
    over = true;
    running.clear();
    if (onEnd) {
        std::function<void(bool)> report = std::move(onEnd);
        report(finished);
    }
}

void SequenceRun::Kill() {
    if (over) {
        return;
    }
    over = true;
    // Every pointer here is a tween that has neither completed nor been swept (a swept one
    // would have reported itself lost and so emptied the list).
    std::vector<Tween*> members = std::move(running);
    running.clear();
    for (Tween* tween : members) {
        tween->Kill();
    }
    for (const std::weak_ptr<SequenceRun>& inner : inners) {
        if (const std::shared_ptr<SequenceRun> child = inner.lock()) {
            child->Kill();
        }
    }
    onEnd = nullptr;
}

}  // namespace detail

// --- SequenceHandle ---

bool SequenceHandle::IsPlaying() const {
    const std::shared_ptr<detail::SequenceRun> live = run.lock();
    return live && live->IsPlaying();
}

void SequenceHandle::Kill() {
    if (const std::shared_ptr<detail::SequenceRun> live = run.lock()) {
        live->Kill();
    }
}

detail::RoutineWait SequenceHandle::operator co_await() const {
    return WaitUntil([watched = *this] { return !watched.IsPlaying(); });
}

// --- TweenSequence ---

TweenSequence& TweenSequence::Add(Member member, bool join) {
    if (!join || steps.empty() || steps.back().callback || steps.back().condition) {
        steps.emplace_back();
    }
    steps.back().members.push_back(std::move(member));
    return *this;
}

namespace {

TweenSequence::Maker OnNode(Node& node, TweenSequence::NodeMaker make) {
    return [ref = NodeRef(node), make = std::move(make)](TweenManager& tweens) -> Tween* {
        Node* live = ref.Get();
        return live != nullptr && make ? &make(tweens, *live) : nullptr;
    };
}

}  // namespace

TweenSequence& TweenSequence::Append(Maker make) {
    return Add(Member{std::move(make), nullptr}, false);
}

TweenSequence& TweenSequence::Append(Node& node, NodeMaker make) {
    return Append(OnNode(node, std::move(make)));
}

TweenSequence& TweenSequence::Append(TweenSequence inner) {
    return Add(Member{nullptr, std::make_shared<TweenSequence>(std::move(inner))}, false);
}

TweenSequence& TweenSequence::Join(Maker make) {
    return Add(Member{std::move(make), nullptr}, true);
}

TweenSequence& TweenSequence::Join(Node& node, NodeMaker make) {
    return Join(OnNode(node, std::move(make)));
}

TweenSequence& TweenSequence::Join(TweenSequence inner) {
    return Add(Member{nullptr, std::make_shared<TweenSequence>(std::move(inner))}, true);
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    return Add(Member{nullptr, nullptr, std::max(0.0f, seconds)}, false);
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> action) {
    if (action) {
        Step step;
        step.callback = std::move(action);
        steps.push_back(std::move(step));
    }
    return *this;
}

TweenSequence& TweenSequence::AppendCondition(std::function<bool()> goOn) {
    if (goOn) {
        Step step;
        step.condition = std::move(goOn);
        steps.push_back(std::move(step));
    }
    return *this;
}

TweenSequence& TweenSequence::Loop() {
    loop = true;
    return *this;
}

SequenceHandle TweenSequence::Play(TweenManager& tweens, Node& owner) && {
    if (steps.empty()) {
        return {};
    }
    auto run = std::make_shared<detail::SequenceRun>(
        tweens, owner, std::make_shared<const TweenSequence>(std::move(*this)));
    run->Advance();
    return SequenceHandle(run);
}

namespace step {

TweenSequence::NodeMaker RotateTo(float degrees, float seconds, Ease ease) {
    return [=](TweenManager& tweens, Node& node) -> Tween& {
        return tweens.RotateTo(node, degrees, seconds).SetEase(ease);
    };
}

TweenSequence::NodeMaker ScaleTo(Vec2 scale, float seconds, Ease ease) {
    return [=](TweenManager& tweens, Node& node) -> Tween& {
        return tweens.ScaleTo(node, scale, seconds).SetEase(ease);
    };
}

TweenSequence::NodeMaker ScaleTo(float scale, float seconds, Ease ease) {
    return ScaleTo(Vec2{scale, scale}, seconds, ease);
}

TweenSequence::NodeMaker LocalMoveTo(Vec2 local, float seconds, Ease ease) {
    return [=](TweenManager& tweens, Node& node) -> Tween& {
        return tweens.LocalMoveTo(node, local, seconds).SetEase(ease);
    };
}

TweenSequence::NodeMaker MoveTo(Vec2 world, float seconds, Ease ease) {
    return [=](TweenManager& tweens, Node& node) -> Tween& {
        return tweens.MoveTo(node, world, seconds).SetEase(ease);
    };
}

}  // namespace step

}  // namespace lp
