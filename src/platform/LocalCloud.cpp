#include "platform/LocalCloud.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/Log.h"

namespace lp {

namespace {

std::vector<std::string> Segments(std::string_view path) {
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

// Like the hosted database, the store keeps no nulls and no empty objects: setting either
// removes the node.
Json Normalised(Json value) {
    if (value.is_object()) {
        Json result = Json::object();
        for (auto& [key, child] : value.items()) {
            Json kept = Normalised(child);
            if (!kept.is_null()) {
                result[key] = std::move(kept);
            }
        }
        return result.empty() ? Json() : result;
    }
    return value;
}

const Json* Find(const Json& root, const std::vector<std::string>& segments) {
    const Json* node = &root;
    for (const std::string& segment : segments) {
        if (!node->is_object()) {
            return nullptr;
        }
        auto found = node->find(segment);
        if (found == node->end()) {
            return nullptr;
        }
        node = &*found;
    }
    return node;
}

// Sets or (for null) removes the node, creating objects on the way and pruning parents that
// are left empty.
void Place(Json& node, const std::vector<std::string>& segments, std::size_t depth, Json value) {
    const std::string& segment = segments[depth];
    const bool last = depth + 1 == segments.size();
    if (value.is_null()) {
        if (!node.is_object() || !node.contains(segment)) {
            return;
        }
        if (!last) {
            Place(node[segment], segments, depth + 1, std::move(value));
        }
        if (last || node[segment].is_null() ||
            (node[segment].is_object() && node[segment].empty())) {
            node.erase(segment);
        }
        return;
    }
    if (!node.is_object()) {
        node = Json::object();
    }
    if (last) {
        node[segment] = std::move(value);
    } else {
        Place(node[segment], segments, depth + 1, std::move(value));
    }
}

std::string RandomText(std::size_t length) {
    static const char* const alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, 61);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += alphabet[pick(device)];
    }
    return text;
}

bool WriteFileSynced(const std::filesystem::path& path, const std::string& text,
                     std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path.string();
        return false;
    }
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
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot flush " + path.string();
        return false;
    }
    return true;
}

std::string StoreText(const std::string& userId, const Json& database) {
    Json stored = Json::object();
    stored["auth"] = Json::object();
    if (!userId.empty()) {
        stored["auth"]["anonymousUserId"] = userId;
    }
    stored["database"] = database;
    return stored.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteStore(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    if (!WriteFileSynced(temporary, text, error)) {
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

}  // namespace

LocalCloud::LocalCloud(const std::filesystem::path& dataDir, MainThreadQueue& queueRef,
                       WallClockMs clock)
    : queue(queueRef), wallClock(std::move(clock)), filePath(dataDir / "cloud.json") {
    if (!wallClock) {
        wallClock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    {
        std::lock_guard lock(mutex);
        LoadLocked();
    }
    writer = std::thread([this] { WriterLoop(); });
}

LocalCloud::~LocalCloud() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    writer.join();
}

void LocalCloud::LoadLocked() {
    std::error_code code;
    if (!std::filesystem::exists(filePath, code)) {
        return;
    }
    std::ifstream file(filePath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    Json stored = Json::parse(text.str(), nullptr, false);
    const bool usable = !stored.is_discarded() && stored.is_object() &&
                        (!stored.contains("database") || stored["database"].is_object()) &&
                        (!stored.contains("auth") || stored["auth"].is_object());
    if (!usable) {
        // Keep the unreadable store for inspection instead of overwriting it.
        std::filesystem::path aside = filePath;
        aside += ".bad-" + std::to_string(wallClock());
        std::filesystem::rename(filePath, aside, code);
        LogError("cloud store " + filePath.string() + " is not valid JSON; kept as " +
                 aside.string() + " and starting empty");
        return;
    }
    if (stored.contains("database")) {
        database = std::move(stored["database"]);
    }
    if (stored.contains("auth")) {
        const Json& auth = stored["auth"];
        if (auth.contains("anonymousUserId") && auth["anonymousUserId"].is_string()) {
            anonymousUserId = auth["anonymousUserId"].get<std::string>();
        }
    }
}

// Saves whatever has changed since the last write, as one write, until asked to stop; the last
// changes are saved before it stops.
void LocalCloud::WriterLoop() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || saved < changes; });
        if (saved == changes) {
            return;  // stopping with nothing left to save
        }
        const uint64_t target = changes;
        // Copy under the lock, format and write outside it, so writers never wait on the disk.
        const std::string userId = anonymousUserId;
        const Json copy = database;
        std::vector<CloudWriteCallback> callbacks = std::move(awaitingWrite);
        awaitingWrite.clear();
        lock.unlock();
        std::string error;
        const bool ok = WriteStore(filePath, StoreText(userId, copy), error);
        if (!ok) {
            LogError("cloud store not saved: " + error);
        }
        lock.lock();
        saved = target;
        lastWriteOk = ok;
        wake.notify_all();
        for (CloudWriteCallback& done : callbacks) {
            queue.Post([done = std::move(done), ok, error] { done(ok, error); });
        }
    }
}

void LocalCloud::ChangedLocked(CloudWriteCallback done) {
    ++changes;
    if (done) {
        awaitingWrite.push_back(std::move(done));
    }
    wake.notify_all();
}

void LocalCloud::Refuse(CloudWriteCallback done, const std::string& error) {
    LogWarning(error);
    if (done) {
        queue.Post([done = std::move(done), error] { done(false, error); });
    }
}

bool LocalCloud::Flush() {
    std::unique_lock lock(mutex);
    const uint64_t target = changes;
    wake.wait(lock, [&] { return saved >= target; });
    return lastWriteOk;
}

void LocalCloud::SignInAnonymously(CloudSignInCallback done) {
    std::lock_guard lock(mutex);
    if (anonymousUserId.empty()) {
        // A new user is reported only once its id is on disk: an id that could not be kept
        // would change at the next start.
        anonymousUserId = RandomText(28);
        const std::string userId = anonymousUserId;
        std::weak_ptr<int> alive = lifetime;
        ChangedLocked(
            [this, alive, userId, done = std::move(done)](bool ok, const std::string& error) {
                if (alive.expired()) {
                    return;  // the store was closed before its completions ran
                }
                CloudSignInResult result;
                CloudAuthStateCallback listener;
                {
                    std::lock_guard relock(mutex);
                    if (ok) {
                        result.Ok = true;
                        result.User = CloudUser{userId, ""};
                        currentUser = result.User;
                        listener = authListener;
                    } else {
                        result.Error = "cannot keep the anonymous user: " + error;
                        if (anonymousUserId == userId) {
                            anonymousUserId.clear();
                        }
                    }
                }
                if (listener) {
                    listener(result.User);
                }
                if (done) {
                    done(result);
                }
            });
        return;
    }
    CloudSignInResult result;
    result.Ok = true;
    result.User = CloudUser{anonymousUserId, ""};
    currentUser = result.User;
    if (CloudAuthStateCallback listener = authListener) {
        queue.Post([listener, user = result.User] { listener(user); });
    }
    if (done) {
        queue.Post([done = std::move(done), result] { done(result); });
    }
}

std::optional<CloudUser> LocalCloud::CurrentUser() const {
    std::lock_guard lock(mutex);
    return currentUser;
}

void LocalCloud::SetAuthStateListener(CloudAuthStateCallback listener) {
    std::optional<CloudUser> user;
    {
        std::lock_guard lock(mutex);
        authListener = listener;
        user = currentUser;
    }
    // A new listener hears the current state once, as it would from a hosted service.
    if (listener) {
        queue.Post([listener, user] { listener(user); });
    }
}

void LocalCloud::Set(std::string_view path, Json value, CloudWriteCallback done) {
    std::string error;
    if (!IsValidCloudPath(path, &error)) {
        Refuse(std::move(done), error);
        return;
    }
    std::lock_guard lock(mutex);
    Place(database, Segments(path), 0, Normalised(std::move(value)));
    ChangedLocked(std::move(done));
}

void LocalCloud::SetRawJson(std::string_view path, std::string_view jsonText,
                            CloudWriteCallback done) {
    Json value = Json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        Refuse(std::move(done), "cloud write to \"" + std::string(path) + "\": not valid JSON");
        return;
    }
    Set(path, std::move(value), std::move(done));
}

void LocalCloud::Update(std::string_view path, const CloudChildren& children,
                        CloudWriteCallback done) {
    std::string error;
    std::vector<std::string> childPaths;
    childPaths.reserve(children.size());
    bool valid = IsValidCloudPath(path, &error);
    for (std::size_t i = 0; valid && i < children.size(); ++i) {
        childPaths.push_back(std::string(path) + "/" + children[i].first);
        valid = IsValidCloudPath(childPaths.back(), &error);
    }
    if (!valid) {
        Refuse(std::move(done), error);
        return;
    }
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Place(database, Segments(childPaths[i]), 0, Normalised(children[i].second));
    }
    ChangedLocked(std::move(done));
}

// 8 characters of milliseconds and 12 random ones, from an alphabet in ASCII order, so keys
// sort by creation time. Keys made within one millisecond count the random part up by one.
std::string LocalCloud::NewChildKey(std::string_view path) {
    std::string error;
    if (!IsValidCloudPath(path, &error)) {
        LogWarning(error);
        return "";
    }
    static const char* const alphabet =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    std::lock_guard lock(mutex);
    int64_t now = wallClock();
    if (now < lastKeyTime) {
        now = lastKeyTime;  // a clock set back must not reorder keys
    }
    if (now == lastKeyTime) {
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
    lastKeyTime = now;
    std::string key(20, '-');
    uint64_t time = static_cast<uint64_t>(now);
    for (int i = 7; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = alphabet[time & 63];
        time >>= 6;
    }
    for (std::size_t i = 0; i < 12; ++i) {
        key[8 + i] = alphabet[lastKeyRandom[i]];
    }
    return key;
}

void LocalCloud::ReadOnce(std::string_view path, CloudReadCallback done) {
    CloudReadResult result;
    if (!IsValidCloudPath(path, &result.Error)) {
        LogWarning(result.Error);
    } else {
        std::lock_guard lock(mutex);
        const Json* node = Find(database, Segments(path));
        result.Ok = true;
        result.Value = node != nullptr ? *node : Json();
    }
    if (done) {
        queue.Post([done = std::move(done), result = std::move(result)] { done(result); });
    }
}

Json LocalCloud::Snapshot() const {
    std::lock_guard lock(mutex);
    return database;
}

}  // namespace lp
