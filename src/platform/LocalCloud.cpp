/*
 * Keeps a JSON tree and one anonymous user id in memory and mirrors both to a file. Set, Update
 * and a first sign-in alter the memory under one mutex and count the change; the writer thread
 * sees that count run ahead of what is saved, writes a copy, and posts the waiting completions to
 * the main thread queue. One condition variable wakes both the writer and those waiting in Flush.
 */
#include "platform/LocalCloud.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/CloudTree.h"
#include "platform/Log.h"

namespace lp {

namespace {

std::string StoreText(const std::string& userId, const Json& database) {
    Json stored = Json::object();
    stored["auth"] = Json::object();
    if (!userId.empty()) {
        stored["auth"]["anonymousUserId"] = userId;
    }
    stored["database"] = database;
    // Replace mode turns invalid UTF-8 into U+FFFD; the default mode would throw, and an exception
    // leaving the writer thread would end the process.
    return stored.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

LocalCloud::LocalCloud(const std::filesystem::path& dataDir, MainThreadQueue& queueRef,
                       WallClockMs clock)
    : queue(queueRef), wallClock(std::move(clock)), filePath(dataDir / "cloud.json") {
    // The clock must be set before loading, since LoadLocked stamps the name of a set-aside file
    // with it.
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
    // Started last, so the thread first sees a loaded store with changes and saved both 0, and
    // sleeps until something changes.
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
    // A missing member is fine but one of the wrong type is not: {} loads as an empty store, while
    // {"database": []} is set aside.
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
        // Stopping alone does not end the loop: with saved 4 and changes 5 the write is done
        // first, and only the next pass returns.
        wake.wait(lock, [this] { return stopping || saved < changes; });
        if (saved == changes) {
            return;  // stopping with nothing left to save
        }
        // The count that belongs to this copy. If changes goes from 5 to 7 during the write, saved
        // becomes 5 and the next pass writes both later changes at once.
        const uint64_t target = changes;
        // Copy under the lock, format and write outside it, so writers never wait on the disk.
        const std::string userId = anonymousUserId;
        const Json copy = database;
        std::vector<CloudWriteCallback> callbacks = std::move(awaitingWrite);
        awaitingWrite.clear();
        lock.unlock();
        std::string error;
        const bool ok = WriteFileAtomically(filePath, StoreText(userId, copy), 0644, error);
        if (!ok) {
            LogError("cloud store not saved: " + error);
        }
        lock.lock();
        // Advances after a failed write too, so Flush gets an answer instead of waiting on; the
        // next change writes the whole store again.
        saved = target;
        lastWriteOk = ok;
        wake.notify_all();
        for (CloudWriteCallback& done : callbacks) {
            queue.Post([done = std::move(done), ok, error] { done(ok, error); });
        }
    }
}

// The caller holds the mutex. A completion added during a write is not in the batch taken for it,
// so it waits for the next write, which holds its change.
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
    // Later changes do not lengthen the wait. The writer wakes this directly, so the main thread
    // can block here without draining the queue.
    const uint64_t target = changes;
    wake.wait(lock, [&] { return saved >= target; });
    return lastWriteOk;
}

void LocalCloud::SignInAnonymously(CloudSignInCallback done) {
    std::lock_guard lock(mutex);
    if (anonymousUserId.empty()) {
        // A new user is reported only once its id is on disk: an id that could not be kept
        // would change at the next start.
        anonymousUserId = RandomCloudText(28);
        const std::string userId = anonymousUserId;
        std::weak_ptr<int> alive = lifetime;
        ChangedLocked(
            [this, alive, userId, done = std::move(done)](bool ok, const std::string& error) {
                // This runs from the queue, perhaps after the store is gone, so the weak pointer
                // is tested before any member is touched.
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
                        listener = auth.SignedIn(result.User);
                    } else {
                        result.Error = "cannot keep the anonymous user: " + error;
                        if (anonymousUserId == userId) {
                            anonymousUserId.clear();
                        }
                    }
                }
                // Called after the mutex is released: it is not recursive, so a listener that
                // calls Set would otherwise deadlock.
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
    auth.Report(result, std::move(done));
}

std::optional<CloudUser> LocalCloud::CurrentUser() const {
    return auth.User();
}

void LocalCloud::SetAuthStateListener(CloudAuthStateCallback listener) {
    auth.SetListener(std::move(listener));
}

void LocalCloud::Set(std::string_view path, Json value, CloudWriteCallback done) {
    std::string error;
    if (!IsValidCloudPath(path, &error)) {
        Refuse(std::move(done), error);
        return;
    }
    std::lock_guard lock(mutex);
    PlaceCloudNode(database, SplitCloudPath(path), 0, NormalisedCloudValue(std::move(value)));
    ChangedLocked(std::move(done));
}

void LocalCloud::Update(std::string_view path, const CloudChildren& children,
                        CloudWriteCallback done) {
    std::string error;
    std::vector<std::string> childPaths;
    // The paths are checked before the first child is placed, so a bad one leaves the database as
    // it was. The children then go in under one lock and count as one change, so a reader or a
    // saved file has all of them or none.
    if (!ChildPaths(path, children, childPaths, error)) {
        Refuse(std::move(done), error);
        return;
    }
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < children.size(); ++i) {
        PlaceCloudNode(database, SplitCloudPath(childPaths[i]), 0,
                       NormalisedCloudValue(children[i].second));
    }
    ChangedLocked(std::move(done));
}

std::string LocalCloud::NewChildKey(std::string_view path) {
    std::string error;
    if (!IsValidCloudPath(path, &error)) {
        LogWarning(error);
        return "";
    }
    std::lock_guard lock(mutex);
    return keys.Next(wallClock());
}

void LocalCloud::ReadOnce(std::string_view path, CloudReadCallback done) {
    CloudReadResult result;
    if (!IsValidCloudPath(path, &result.Error)) {
        LogWarning(result.Error);
    } else {
        std::lock_guard lock(mutex);
        const Json* node = FindCloudNode(database, SplitCloudPath(path));
        result.Ok = true;
        // A valid path with nothing there succeeds with null. The value is copied now, so a Set
        // made before the queue runs the callback does not alter it.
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
