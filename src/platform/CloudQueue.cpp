/*
 * Keeps unsent database writes in an append-only file of JSON lines, so that they outlast the
 * process. Loading replays the file and drops what a sent mark covers; new writes and marks are
 * added through one descriptor, opened on first need and closed with the object. Sequence numbers
 * tie marks to writes, so a caller loads first and numbers its new writes from the value it gets
 * back.
 */
#include "platform/CloudQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "platform/Log.h"

namespace lp {

namespace {

// The system may take only part of the text in one call, so the loop goes on from the first byte
// not taken. On false, a part may already be in the file.
bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

CloudQueueFile::CloudQueueFile(std::filesystem::path file) : path(std::move(file)) {}

CloudQueueFile::~CloudQueueFile() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool CloudQueueFile::Open(std::string& error) {
    if (fd >= 0) {
        return true;
    }
    std::error_code code;
    // The error code is not looked at: if the folder is missing, the open below fails and reports
    // it.
    std::filesystem::create_directories(path.parent_path(), code);
    // O_APPEND sends each write to the current end of the file, so after MarkSent empties it the
    // next line starts at offset 0.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string();
        return false;
    }
    return true;
}

std::vector<CloudWrite> CloudQueueFile::Load(uint64_t& nextSeq) {
    std::vector<CloudWrite> writes;
    uint64_t sent = 0;
    uint64_t last = 0;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const Json json = Json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            continue;  // a torn line
        }
        if (json.contains("sent") && json["sent"].is_number_unsigned()) {
            sent = std::max(sent, json["sent"].get<uint64_t>());
            continue;
        }
        if (!json.contains("seq") || !json["seq"].is_number_unsigned() || !json.contains("path") ||
            !json["path"].is_string() || !json.contains("value")) {
            continue;
        }
        CloudWrite write{json["seq"].get<uint64_t>(), json["path"].get<std::string>(),
                         json["value"]};
        last = std::max(last, write.Seq);
        writes.push_back(std::move(write));
    }
    // Filtered only after the whole file is read, because a mark stands behind the writes it
    // covers. Writes 1, 2, 3 followed by sent 2 leave write 3, and nextSeq becomes 4.
    std::erase_if(writes, [sent](const CloudWrite& write) { return write.Seq <= sent; });
    // The mark counts too: a file holding only sent 7 gives 8, since a new write numbered 7 or
    // less would be dropped by the next Load.
    nextSeq = std::max(last, sent) + 1;
    return writes;
}

bool CloudQueueFile::Append(const std::vector<CloudWrite>& writes, std::string& error) {
    if (writes.empty()) {
        return true;
    }
    if (!Open(error)) {
        return false;
    }
    std::string text;
    for (const CloudWrite& write : writes) {
        text += Json{{"seq", write.Seq}, {"path", write.Path}, {"value", write.Value}}.dump(
                    -1, ' ', false, Json::error_handler_t::replace) +
                "\n";
    }
    if (!WriteAll(fd, text) || ::fdatasync(fd) != 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

void CloudQueueFile::MarkSent(uint64_t seq, bool nothingLeft) {
    std::string error;
    if (!Open(error)) {
        LogWarning(error);
        return;
    }
    if (nothingLeft) {
        // Emptied, so the file does not grow with the run. A write that went meanwhile is
        // not lost: the caller says nothing is left only when nothing is.
        if (::ftruncate(fd, 0) != 0) {
            // No return here: a file that could not be emptied gets a sent mark below instead.
            LogWarning("cannot empty " + path.string());
        } else {
            return;
        }
    }
    // Not synced: a lost mark only sends those writes again, and they set the same values.
    if (!WriteAll(fd, Json{{"sent", seq}}.dump() + "\n")) {
        LogWarning("cannot write " + path.string());
    }
}

}  // namespace lp
