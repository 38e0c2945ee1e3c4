#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace lp {

// Hands work from any thread to the main loop. Service completions (cloud sign-in, reads, ad
// callbacks) are posted here and run when the loop drains the queue once per frame, so game code
// never runs on a worker thread and never re-entrantly inside the call that caused it.
class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Thread-safe. An empty action is ignored.
    void Post(std::function<void()> action);

    // Main thread only. Runs, in posting order, every action posted before this call; actions
    // they post run at the next drain, so a callback that posts again cannot stall the frame.
    // An action that throws is logged and the rest still run. Returns how many ran.
    std::size_t Drain();

    bool IsEmpty() const;
    std::size_t Size() const;

private:
    mutable std::mutex mutex;
    std::deque<std::function<void()>> pending;
};

}  // namespace lp
