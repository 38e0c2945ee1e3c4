#include "platform/BackgroundWork.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace lp {

void LowerThreadPriority() {
#if defined(__linux__)
    // On Linux a nice value is the thread's own; 10 leaves the loop about nine tenths of a
    // shared core. A refusal only leaves the thread at the normal priority.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, thread, 10);
#endif
}

}  // namespace lp
