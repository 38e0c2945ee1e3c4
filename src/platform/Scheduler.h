#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameClock.h"
#include "platform/Node.h"
#include "platform/Routine.h"

namespace lp {

using RoutineId = uint64_t;

// Delayed calls and routines, each owned by a node: when the node is destroyed its work stops
// at once (it is never called again) and is dropped by the next sweep.
//
// Timing: work added during frame N (or between frames N and N+1) runs no earlier than frame
// N+1. A call with delay d added at game time t runs in the first later frame whose game time is
// >= t + d; a routine's wait works the same way from the time it started waiting. Within one
// frame the due calls run first, earliest due first (ties in the order they were added), then
// the routines in the order they were started.
//
// Cancelling and stopping only mark; marked work is removed at the end of Tick or by Sweep, so
// it is safe to cancel from inside a call or a routine, including itself.
class Scheduler {
public:
    explicit Scheduler(const GameClock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls action once, delay game seconds from now.
    void Invoke(Node& owner, std::string name, float delay, std::function<void()> action);
    // As Invoke, in unscaled seconds (not stopped by a zero time scale).
    void InvokeRealtime(Node& owner, std::string name, float delay, std::function<void()> action);
    // Calls action after delay and then every interval game seconds (interval <= 0: every frame).
    void InvokeRepeating(Node& owner, std::string name, float delay, float interval,
                         std::function<void()> action);
    void CancelInvoke(Node& owner, std::string_view name);
    void CancelInvoke(Node& owner);
    bool IsInvoking(const Node& owner, std::string_view name) const;
    bool IsInvoking(const Node& owner) const;

    // Takes over the routine; its first step runs in the next frame. Returns 0 for an empty one.
    RoutineId StartRoutine(Node& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(Node& owner);
    bool IsRunning(RoutineId id) const;

    // Runs this frame's due calls and routine steps (the Engine calls it once per frame).
    void Tick();
    // Drops cancelled work and the work of destroyed owners.
    void Sweep();
    // Drops everything (coroutine frames included).
    void Clear();

    // Unscaled seconds until the earliest delayed call or timed routine wait falls due: 0 when
    // some work runs every frame (a routine waiting a frame or a condition, a call repeating
    // every frame, or one due already); infinity when nothing waits. Game-time waits count at
    // the current time scale (never, while it is 0).
    double SecondsToNextWork() const;
    size_t PendingInvokeCount() const;  // live delayed calls
    size_t RunningRoutineCount() const;

private:
    struct Call;
    struct Wait;
    struct Task;
    struct Due {
        double overdue;  // seconds past its due time
        uint64_t sequence;
        size_t index;
    };
    void AddCall(Node& owner, std::string name, float delay, float interval, bool realtime,
                 std::function<void()> action);
    // The two halves of a frame's work: due delayed calls, then one step of each ready routine.
    void RunDueCalls();
    void StepRoutines();
    static void ReportRoutineError(const Task& task, const std::exception_ptr& error);

    const GameClock& clock;
    std::vector<Call> calls;
    std::vector<Task> tasks;
    std::vector<Due> dueScratch;
    std::vector<Task> graveyard;
    uint64_t nextSequence = 1;
    RoutineId nextRoutineId = 1;
    bool ticking = false;
};

}  // namespace lp
