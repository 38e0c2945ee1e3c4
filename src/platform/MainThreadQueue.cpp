/*
 * Collects actions from different threads under a mutex and runs them in batches on the thread
 * that drains.
 */
#include "platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace lp {

void MainThreadQueue::Post(std::function<void()> action) {
    if (!action) {
        return;
    }
    std::lock_guard lock(mutex);
    pending.push_back(std::move(action));
}

std::size_t MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex);
        // The actions run after the lock is released, so one that calls Post does not deadlock.
        // With two queued and one of them posting a third, Drain returns 2 and the third waits.
        batch.swap(pending);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& failure) {
            LogError(std::string("main thread action failed: ") + failure.what());
        } catch (...) {
            LogError("main thread action failed with an unknown error");
        }
    }
    return batch.size();
}

bool MainThreadQueue::IsEmpty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

std::size_t MainThreadQueue::Size() const {
    std::lock_guard lock(mutex);
    return pending.size();
}

}  // namespace lp
