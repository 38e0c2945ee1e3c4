#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace lp {

// One database write waiting to be sent: set the path to the value (null removes it).
struct CloudWrite {
    uint64_t Seq = 0;
    std::string Path;
    Json Value;
};

// The writes a server has not taken yet, kept in a file so that a restart sends them still:
// one JSON line per write ({"seq":n,"path":...,"value":...}) and, as the server takes them,
// lines {"sent":n} meaning every write up to n is done. When all are sent the file is emptied.
// A torn last line (a kill during the append) is skipped. Used by one thread.
class CloudQueueFile {
public:
    explicit CloudQueueFile(std::filesystem::path file);
    ~CloudQueueFile();
    CloudQueueFile(const CloudQueueFile&) = delete;
    CloudQueueFile& operator=(const CloudQueueFile&) = delete;

    // The writes not yet sent, in order; sets the sequence number the next write takes.
    std::vector<CloudWrite> Load(uint64_t& nextSeq);
    // Appends the writes in one write and syncs it; false (with the reason) if it failed.
    bool Append(const std::vector<CloudWrite>& writes, std::string& error);
    // Every write up to seq is done. `nothingLeft` says no later write is waiting, so the file
    // can be emptied.
    void MarkSent(uint64_t seq, bool nothingLeft);

    const std::filesystem::path& Path() const { return path; }

private:
    bool Open(std::string& error);

    std::filesystem::path path;
    int fd = -1;
};

}  // namespace lp
