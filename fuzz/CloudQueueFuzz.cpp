// The cloud's queue of unsent writes as a restart finds it on disk (torn, cut or garbled): the
// writes still to send, in order, and a sequence number past every one of them.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/CloudQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = lp::fuzz::ScratchFolder() / "cloud-queue.jsonl";
    lp::fuzz::WriteFile(file, lp::fuzz::AsText(data, size));
    lp::CloudQueueFile queue(file);
    uint64_t next = 0;
    const std::vector<lp::CloudWrite> writes = queue.Load(next);
    for (const lp::CloudWrite& write : writes) {
        if (write.Seq >= next) {
            std::abort();  // a new write would reuse a number
        }
    }
    return 0;
}
