#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cloud.h"
#include "platform/CloudTree.h"
#include "platform/MainThreadQueue.h"

namespace lp {

// The cloud suite of this build: one JSON file, <data>/cloud.json, holding the anonymous user
// and the database. Changes apply in memory at once; a writer thread then rewrites the file
// atomically (temporary file, synced, then renamed), folding changes that arrive meanwhile into
// one write, so a crash leaves the old or the new store and the caller never waits on the disk.
// Write completions report the outcome of the file write. A file that cannot be read is kept
// aside as cloud.json.bad-<ms> and the store starts empty. Safe to call from any thread.
class LocalCloud final : public CloudService {
public:
    LocalCloud(const std::filesystem::path& dataDir, MainThreadQueue& queue,
               WallClockMs wallClock = {});
    // Writes what is still unsaved before returning.
    ~LocalCloud() override;
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    void SignInAnonymously(CloudSignInCallback done) override;
    std::optional<CloudUser> CurrentUser() const override;
    void SetAuthStateListener(CloudAuthStateCallback listener) override;

    void Set(std::string_view path, Json value, CloudWriteCallback done = {}) override;
    void Update(std::string_view path, const CloudChildren& children,
                CloudWriteCallback done = {}) override;
    std::string NewChildKey(std::string_view path) override;
    void ReadOnce(std::string_view path, CloudReadCallback done) override;

    // Waits until every change made so far is on disk; false if the last write failed.
    bool Flush();

    // The whole database, for tests and the dump.
    Json Snapshot() const;
    const std::filesystem::path& FilePath() const { return filePath; }

private:
    void LoadLocked();
    // Marks the store changed; `done` hears how the write that saves it went.
    void ChangedLocked(CloudWriteCallback done);
    void Refuse(CloudWriteCallback done, const std::string& error) override;
    void WriterLoop();

    MainThreadQueue& queue;
    WallClockMs wallClock;
    std::filesystem::path filePath;
    mutable std::mutex mutex;
    Json database = Json::object();
    std::string anonymousUserId;
    CloudAuthState auth{[this](std::function<void()> action) { queue.Post(std::move(action)); }};
    ChildKeyMaker keys;

    std::condition_variable wake;
    std::vector<CloudWriteCallback> awaitingWrite;
    uint64_t changes = 0;
    uint64_t saved = 0;
    bool lastWriteOk = true;
    bool stopping = false;
    std::thread writer;
    // Completions queued by this store check it is still alive before touching it.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace lp
