#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace lp {

// A routine: a lazy C++20 coroutine that steps and waits between steps.
//
//   Routine Blink(NodeRef target, int times) {   // parameters by value
//       for (int i = 0; i < times; ++i) {
//           if (!target) co_return;
//           target->SetActive(!target->ActiveSelf());
//           co_await WaitSeconds(0.25f);
//       }
//   }
//   scheduler.StartRoutine(node, Blink(node, 4));
//
// Nothing runs until the Scheduler resumes it (the frame after StartRoutine), and only the
// Scheduler resumes it. A routine may co_await another Routine to run it as a sub-step.
//
// Rules: take parameters by value (references and `this` must outlive the routine: use a
// NodeRef/WeakRef, or a member function of a component owned by the routine's owner node), and
// never write a coroutine lambda with captures (the lambda object dies before the body runs).
class Routine {
public:
    enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until };

    struct promise_type {
        promise_type* root = this;                   // outermost routine
        std::coroutine_handle<promise_type> active;  // on the root: innermost running step
        std::coroutine_handle<promise_type> parent;  // routine awaiting this one
        std::exception_ptr error;                    // on the root
        WaitKind wait = WaitKind::None;              // on the root: what it waits for
        double waitSeconds = 0.0;
        std::function<bool()> waitUntil;

        Routine get_return_object() {
            active = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(active);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { root->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }

    // co_await child: runs child to its end, its waits included, then continues.
    struct ChildAwaiter {
        explicit ChildAwaiter(Handle owned) : child(owned) {}
        ChildAwaiter(ChildAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
        ChildAwaiter& operator=(ChildAwaiter&&) = delete;
        ~ChildAwaiter();
        Handle child;  // owned
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter(std::exchange(handle, {})); }

    // Scheduler side: resumes the innermost step; returns true while the routine is unfinished.
    bool Resume();
    promise_type& Promise() const { return handle.promise(); }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

namespace detail {
struct RoutineWait {
    Routine::WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& root = *h.promise().root;
        root.wait = kind;
        root.waitSeconds = seconds;
        root.waitUntil = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the first frame at least this many game seconds later (at least one frame later).
inline detail::RoutineWait WaitSeconds(float seconds) {
    return {Routine::WaitKind::Seconds, seconds, {}};
}
// As WaitSeconds, in unscaled seconds (runs while the game is paused).
inline detail::RoutineWait WaitSecondsRealtime(float seconds) {
    return {Routine::WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame.
inline detail::RoutineWait NextFrame() {
    return {Routine::WaitKind::NextFrame, 0.0, {}};
}
// Resumes at the first later frame in which condition() is true (checked once per frame).
inline detail::RoutineWait WaitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0.0, std::move(condition)};
}

}  // namespace lp
