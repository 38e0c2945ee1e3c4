#pragma once

#include <future>
#include <utility>

namespace lp {

// Lowers the calling thread's scheduling priority below the game loop's (where the platform
// allows it), so that work on it takes spare cores and yields to the frame on a busy one.
void LowerThreadPriority();

// Runs `work` on a thread of its own at a lower priority; the result, or what `work` threw,
// comes through the future. Destroying the future's last copy waits for the work to end.
template <class Work>
auto StartBackgroundWork(Work work) -> std::shared_future<decltype(work())> {
    return std::async(std::launch::async,
                      [work = std::move(work)]() mutable {
                          LowerThreadPriority();
                          return work();
                      })
        .share();
}

}  // namespace lp
