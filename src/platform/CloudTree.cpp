/*
 * Holds the rules for reading and changing a JSON tree by path, makes sortable child keys and
 * random text, and replaces files in one step. A path is split once into segments, and lookup and
 * placement then walk those segments from a given index, so a caller can skip leading ones that
 * mean something else to it. Values are meant to be normalised before they are placed, because
 * placing stores a non-null value as it is.
 */
#include "platform/CloudTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace lp {

// Empty segments are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty
// segment.
std::vector<std::string> SplitCloudPath(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            segments.emplace_back(path.substr(start));
            return segments;
        }
        segments.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
}

// Children are normalised before their parent is judged, so emptiness travels upwards:
// {"a":{"b":null}} loses b, then a, and ends as null. Arrays come back as they are, nulls inside
// them included.
Json NormalisedCloudValue(Json value) {
    if (value.is_object()) {
        Json result = Json::object();
        for (auto& [key, child] : value.items()) {
            Json kept = NormalisedCloudValue(child);
            if (!kept.is_null()) {
                result[key] = std::move(kept);
            }
        }
        return result.empty() ? Json() : result;
    }
    return value;
}

// With `from` at or past the end the result is root itself. The pointer leads into root's own
// tree, so it holds only as long as that tree is not changed.
const Json* FindCloudNode(const Json& root, const std::vector<std::string>& segments,
                          std::size_t from) {
    const Json* node = &root;
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (!node->is_object()) {
            return nullptr;
        }
        auto found = node->find(segments[i]);
        if (found == node->end()) {
            return nullptr;
        }
        node = &*found;
    }
    return node;
}

void PlaceCloudNode(Json& node, const std::vector<std::string>& segments, std::size_t depth,
                    Json value) {
    if (depth >= segments.size()) {
        // The root of the tree is emptied rather than set to null, so removing everything leaves
        // an object.
        node = value.is_null() ? Json::object() : std::move(value);
        return;
    }
    const std::string& segment = segments[depth];
    const bool last = depth + 1 == segments.size();
    if (value.is_null()) {
        // A removal creates nothing on its way: if the segment is not there, the tree stays as it
        // was.
        if (!node.is_object() || !node.contains(segment)) {
            return;
        }
        if (!last) {
            PlaceCloudNode(node[segment], segments, depth + 1, std::move(value));
        }
        // Runs on the way back from the recursion, so each level drops a child that has just
        // become empty. Removing a/b from {"a":{"b":1}} erases b, then a, and leaves {}.
        if (last || node[segment].is_null() ||
            (node[segment].is_object() && node[segment].empty())) {
            node.erase(segment);
        }
        return;
    }
    // A plain value in the way of a deeper path is replaced by an object; so is the null that
    // node[segment] creates for a new key in the call one level up.
    if (!node.is_object()) {
        node = Json::object();
    }
    if (last) {
        node[segment] = std::move(value);
    } else {
        PlaceCloudNode(node[segment], segments, depth + 1, std::move(value));
    }
}

std::string ChildKeyMaker::Next(int64_t now) {
    static const char* const alphabet =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    if (now < lastKeyTime) {
        now = lastKeyTime;  // a clock set back must not reorder keys
    }
    if (now == lastKeyTime) {
        // Adds one to a 12-digit number in base 64, last digit first: a digit at 63 wraps to 0 and
        // carries left, so an ending of 5, 63 becomes 6, 0.
        int i = 11;
        while (i >= 0 && lastKeyRandom[i] == 63) {
            lastKeyRandom[i] = 0;
            --i;
        }
        if (i >= 0) {
            ++lastKeyRandom[i];
        } else {
            ++now;  // the random part ran over: borrow the next millisecond
        }
    } else {
        std::random_device device;
        for (uint8_t& part : lastKeyRandom) {
            part = static_cast<uint8_t>(device() & 63);
        }
    }
    // Kept even when it runs ahead of the clock after a borrow; later calls then count up from it
    // until the clock passes it.
    lastKeyTime = now;
    std::string key(20, '-');
    uint64_t time = static_cast<uint64_t>(now);
    // Six bits a character, the lowest last, so text order follows time order. A time of 64 gives
    // "------0-", as digit 1 is '0' and digit 0 is '-'.
    for (int i = 7; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = alphabet[time & 63];
        time >>= 6;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        key[8 + i] = alphabet[lastKeyRandom[i]];
    }
    return key;
}

std::string RandomCloudText(std::size_t length, bool lowerCaseOnly) {
    static const std::string_view mixed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static const std::string_view lower = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string_view alphabet = lowerCaseOnly ? lower : mixed;
    std::random_device device;
    // The distribution includes both ends, hence the minus one: 36 characters give indexes 0 to
    // 35, each equally likely.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += alphabet[pick(device)];
    }
    return text;
}

namespace {

bool WriteFileSynced(const std::filesystem::path& path, const std::string& text, mode_t mode,
                     std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot create " + path.string();
        return false;
    }
    // A file left by an earlier run keeps its old mode through O_CREAT: set it.
    ::fchmod(fd, mode);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count <= 0) {
            ::close(fd);
            error = "cannot write " + path.string();
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    // Both results are taken before either is tested, so the descriptor is closed even when the
    // sync fails.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot flush " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode,
                         std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::path temporary = path;
    // The temporary file lies in the same folder as the target, because a rename replaces a file
    // in one step only within one file system.
    temporary += ".tmp";
    if (!WriteFileSynced(temporary, text, mode, error)) {
        std::filesystem::remove(temporary, code);
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot replace " + path.string() + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace lp
