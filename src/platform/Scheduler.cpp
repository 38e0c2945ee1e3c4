/*
 * Runs delayed calls and coroutine routines on behalf of owner nodes, judging what is due from a
 * game clock it only reads. Additions are appended to two lists, stamped with the current frame;
 * Tick then runs the due calls and gives each ready routine one step. Cancelling, finishing or
 * losing the owner merely makes an entry not live, and Sweep erases such entries once the tick is
 * over, so indices and running coroutine frames stay valid in between. The clock's frame number
 * has to advance between ticks, since an entry is skipped in the frame it was born.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/Log.h"

namespace lp {

namespace {

// Due times are sums of float frame deltas; this slack keeps "due in 0.5 s" from slipping a
// frame over rounding.
constexpr double TimeSlack = 1e-4;

// The token has to be tested first: the raw pointer may only be dereferenced while the node still
// exists. A node that exists but is already destroyed counts as gone too.
bool OwnerAlive(const std::weak_ptr<Node>& token, const Node* owner) {
    return !token.expired() && !owner->IsDestroyed();
}

}  // namespace

// A delayed call. The raw owner pointer serves for identity comparisons and is followed only after
// ownerToken proves the node exists. The due time is on the unscaled clock when realtime is set,
// otherwise on the game clock.
struct Scheduler::Call {
    std::weak_ptr<Node> ownerToken;
    Node* owner = nullptr;
    std::string name;
    std::function<void()> action;
    double due = 0.0;
    float interval = 0.0f;
    uint64_t bornFrame = 0;
    uint64_t sequence = 0;
    bool realtime = false;
    bool repeating = false;
    bool dead = false;

    bool Live() const { return !dead && OwnerAlive(ownerToken, owner); }
};

// What a routine waits for between two steps; each kind decides when it is over.
struct Scheduler::Wait {
    // The defaults let a new task take its first step at once as far as waiting goes; only its
    // bornFrame holds it back.
    Routine::WaitKind kind = Routine::WaitKind::None;
    double wakeAt = 0.0;     // Seconds on the game clock, RealSeconds on the unscaled one
    uint64_t wakeFrame = 0;  // the first frame it may resume in

    // Set from what the routine's last step asked for, in the frame it ran.
    static Wait After(const Routine::promise_type& asked, const GameClock& clock) {
        Wait wait;
        wait.kind = asked.wait;
        wait.wakeFrame = clock.frame + 1;
        if (asked.wait == Routine::WaitKind::Seconds) {
            // For example, WaitSeconds(0.5) asked at game time 10.0 gives 10.5, and the routine
            // resumes in the first tick whose time is at least 10.4999.
            wait.wakeAt = clock.time + asked.waitSeconds;
        } else if (asked.wait == Routine::WaitKind::RealSeconds) {
            wait.wakeAt = clock.unscaledTime + asked.waitSeconds;
        }
        return wait;
    }

    bool IsOver(const GameClock& clock, const Routine::promise_type& routine) const {
        switch (kind) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::NextFrame:
                return clock.frame >= wakeFrame;
            case Routine::WaitKind::Seconds:
                return clock.time + TimeSlack >= wakeAt;
            case Routine::WaitKind::RealSeconds:
                return clock.unscaledTime + TimeSlack >= wakeAt;
            case Routine::WaitKind::Until:
                // The condition stays in the root promise rather than being copied here, and
                // Resume clears it before the next step. An empty condition counts as met, which
                // avoids calling an empty std::function.
                return !routine.waitUntil || routine.waitUntil();
        }
        return true;
    }

    // Game-loop seconds left (see SecondsToNextWork); 0 for a wait checked every frame.
    template <class Until>
    double SecondsLeft(Until until) const {
        switch (kind) {
            case Routine::WaitKind::Seconds:
                return until(wakeAt, false);
            case Routine::WaitKind::RealSeconds:
                return until(wakeAt, true);
            default:
                return 0.0;
        }
    }
};

struct Scheduler::Task {
    std::weak_ptr<Node> ownerToken;
    Node* owner = nullptr;
    RoutineId id = 0;
    Routine routine;
    uint64_t bornFrame = 0;
    Wait wait;
    bool dead = false;

    bool Live() const { return !dead && OwnerAlive(ownerToken, owner); }
};

Scheduler::Scheduler(const GameClock& gameClock) : clock(gameClock) {}

Scheduler::~Scheduler() {
    Clear();
}

// A negative interval marks a one-shot call; zero or more makes it repeat, with zero meaning once
// per tick. An empty action adds nothing.
void Scheduler::AddCall(Node& owner, std::string name, float delay, float interval, bool realtime,
                        std::function<void()> action) {
    if (!action) {
        return;
    }
    Call call;
    call.ownerToken = owner.Token();
    call.owner = &owner;
    call.name = std::move(name);
    call.action = std::move(action);
    call.due = (realtime ? clock.unscaledTime : clock.time) + std::max(0.0f, delay);
    call.interval = interval;
    call.bornFrame = clock.frame;
    call.sequence = nextSequence++;
    call.realtime = realtime;
    call.repeating = interval >= 0.0f;
    calls.push_back(std::move(call));
}

void Scheduler::Invoke(Node& owner, std::string name, float delay, std::function<void()> action) {
    AddCall(owner, std::move(name), delay, -1.0f, false, std::move(action));
}

void Scheduler::InvokeRealtime(Node& owner, std::string name, float delay,
                               std::function<void()> action) {
    AddCall(owner, std::move(name), delay, -1.0f, true, std::move(action));
}

void Scheduler::InvokeRepeating(Node& owner, std::string name, float delay, float interval,
                                std::function<void()> action) {
    // The clamp matters beyond tidiness: a negative interval passed through would turn the
    // repeating call into a one-shot.
    AddCall(owner, std::move(name), delay, std::max(0.0f, interval), false, std::move(action));
}

void Scheduler::CancelInvoke(Node& owner, std::string_view name) {
    for (Call& call : calls) {
        if (call.owner == &owner && call.name == name) {
            // Marked rather than erased, because this may run inside an action while RunDueCalls
            // holds indices into the list.
            call.dead = true;
        }
    }
}

void Scheduler::CancelInvoke(Node& owner) {
    for (Call& call : calls) {
        if (call.owner == &owner) {
            call.dead = true;
        }
    }
}

bool Scheduler::IsInvoking(const Node& owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(), [&](const Call& call) {
        return call.owner == &owner && call.name == name && call.Live();
    });
}

bool Scheduler::IsInvoking(const Node& owner) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& call) { return call.owner == &owner && call.Live(); });
}

// Returns 0 for an empty or finished routine, which is not queued.
RoutineId Scheduler::StartRoutine(Node& owner, Routine routine) {
    if (routine.Done()) {
        return 0;
    }
    Task task;
    task.ownerToken = owner.Token();
    task.owner = &owner;
    task.id = nextRoutineId++;
    task.routine = std::move(routine);
    task.bornFrame = clock.frame;
    tasks.push_back(std::move(task));
    return tasks.back().id;
}

void Scheduler::StopRoutine(RoutineId id) {
    for (Task& task : tasks) {
        if (task.id == id) {
            // A routine may stop itself this way: its frame survives until Sweep, so the current
            // step still runs on to its next suspension.
            task.dead = true;
        }
    }
}

void Scheduler::StopRoutines(Node& owner) {
    for (Task& task : tasks) {
        if (task.owner == &owner) {
            task.dead = true;
        }
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(tasks.begin(), tasks.end(),
                       [&](const Task& task) { return task.id == id && task.Live(); });
}

void Scheduler::Tick() {
    ticking = true;
    RunDueCalls();
    StepRoutines();
    ticking = false;
    Sweep();
}

void Scheduler::RunDueCalls() {
    // Collect what is due, earliest first, then call. Calls added meanwhile wait for the next
    // frame (bornFrame), and entries are reached by index because a call may add more and so
    // move the vector.
    dueScratch.clear();
    for (size_t i = 0; i < calls.size(); ++i) {
        Call& call = calls[i];
        if (!call.Live()) {
            call.dead = true;
            continue;
        }
        if (call.bornFrame >= clock.frame) {
            continue;
        }
        const double now = call.realtime ? clock.unscaledTime : clock.time;
        if (now + TimeSlack >= call.due) {
            // Lateness, not the due time, is stored because it compares across both clocks. A game
            // call due at 9.7 when it is 10.0 is 0.3 late and runs before a realtime call due at
            // 49.9 when it is 50.0. Equal lateness falls back to the order of adding.
            dueScratch.push_back({now - call.due, call.sequence, i});
        }
    }
    std::sort(dueScratch.begin(), dueScratch.end(), [](const Due& a, const Due& b) {
        if (a.overdue != b.overdue) {
            return a.overdue > b.overdue;
        }
        return a.sequence < b.sequence;
    });
    for (const Due& due : dueScratch) {
        // An action that ran earlier in this loop may have cancelled this call or destroyed its
        // owner.
        if (!calls[due.index].Live()) {
            continue;
        }
        // Held in a local so the running function stays put if the list reallocates. A one-shot is
        // marked dead before it runs, so IsInvoking already reports false inside its own action.
        std::function<void()> action = std::move(calls[due.index].action);
        if (!calls[due.index].repeating) {
            calls[due.index].dead = true;
        }
        action();
        Call& call = calls[due.index];
        if (call.repeating && !call.dead) {
            call.action = std::move(action);
            // Adding to the old due time keeps the rhythm: due at 10.0 with interval 0.5, run at
            // 10.02, next at 10.5. After a stall until 12.0 the lower bound gives 11.99995, so the
            // call runs once in the next frame instead of catching up on each missed repeat.
            call.due = std::max(call.due + call.interval, clock.time - TimeSlack * 0.5);
        }
    }
}

void Scheduler::StepRoutines() {
    // In the order they were started; each runs at most one step per frame. Routines started
    // meanwhile wait for the next frame.
    const size_t taskCount = tasks.size();
    for (size_t i = 0; i < taskCount; ++i) {
        {
            Task& task = tasks[i];
            if (!task.Live()) {
                task.dead = true;
                continue;
            }
            if (task.bornFrame >= clock.frame || !task.wait.IsOver(clock, task.routine.Promise())) {
                continue;
            }
        }
        // By index after the step: it may start other routines and so move the vector.
        const bool running = tasks[i].routine.Resume();
        Task& task = tasks[i];
        if (running) {
            task.wait = Wait::After(task.routine.Promise(), clock);
            continue;
        }
        // The coroutine frame outlives this mark until Sweep, so the error can still be read from
        // its promise.
        task.dead = true;
        if (const std::exception_ptr error = task.routine.Promise().error) {
            ReportRoutineError(task, error);
        }
    }
}

void Scheduler::ReportRoutineError(const Task& task, const std::exception_ptr& error) {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const std::string where =
        task.ownerToken.expired() ? std::string("a removed node") : task.owner->Path();
    LogError("Routine on '" + where + "' stopped by an error: " + what);
}

void Scheduler::Sweep() {
    // During a tick, erasing would shift the indices in use and could destroy a coroutine frame
    // that is still running.
    if (ticking) {
        return;
    }
    std::erase_if(calls, [](const Call& call) { return !call.Live(); });
    // Finished routine frames are destroyed after they leave the list: their locals' destructors
    // may call back into the scheduler.
    for (size_t i = 0; i < tasks.size();) {
        if (!tasks[i].Live()) {
            graveyard.push_back(std::move(tasks[i]));
            tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    ticking = true;  // no nested sweep while frames are destroyed
    graveyard.clear();
    ticking = false;
}

void Scheduler::Clear() {
    calls.clear();
    // The routines leave the member list before their frames die, so destructors that call back
    // find it empty rather than half destroyed.
    std::vector<Task> dying = std::move(tasks);
    tasks.clear();
    dying.clear();
}

// Gives the loop seconds until something may need a tick, infinity when nothing will come due.
// With timeScale 0.5, a call 2 game seconds away yields 4.
double Scheduler::SecondsToNextWork() const {
    constexpr double Never = std::numeric_limits<double>::infinity();
    const double scale = clock.timeScale;
    // Seconds of the loop until `due` on the game clock, or on the unscaled one.
    const auto until = [&](double due, bool realtime) {
        const double left = std::max(0.0, due - (realtime ? clock.unscaledTime : clock.time));
        if (realtime) {
            return left;
        }
        // Zero is tested first so that work already due is reported even while the game clock
        // stands still.
        return left == 0.0 ? 0.0 : (scale > 0.0 ? left / scale : Never);
    };
    double next = Never;
    for (const Call& call : calls) {
        if (call.Live()) {
            next = std::min(next, until(call.due, call.realtime));
        }
    }
    for (const Task& task : tasks) {
        if (task.Live()) {
            next = std::min(next, task.wait.SecondsLeft(until));
            if (next == 0.0) {
                return 0.0;
            }
        }
    }
    return next;
}

size_t Scheduler::PendingInvokeCount() const {
    // Counts live entries instead of taking the list's size, as dead ones linger until the next
    // Sweep.
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Call& call) { return call.Live(); }));
}

size_t Scheduler::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(tasks.begin(), tasks.end(), [](const Task& task) { return task.Live(); }));
}

}  // namespace lp
