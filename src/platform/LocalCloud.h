#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Cloud.h"
#include "platform/MainThreadQueue.h"

namespace lp {

// Milliseconds since 1970-01-01 UTC.
using WallClockMs = std::function<int64_t()>;

// The cloud suite of this build: one JSON file, <data>/cloud.json, holding the anonymous user
// and the database. The file is rewritten atomically (temporary file, then rename) after every
// change, so a crash leaves the old or the new store. A file that cannot be read is kept aside
// as cloud.json.bad and the store starts empty. Safe to call from any thread.
class LocalCloud final : public CloudService {
public:
    LocalCloud(const std::filesystem::path& dataDir, MainThreadQueue& queue,
               WallClockMs wallClock = {});

    void SignInAnonymously(CloudSignInCallback done) override;
    std::optional<CloudUser> CurrentUser() const override;
    void SetAuthStateListener(CloudAuthStateCallback listener) override;

    void Set(std::string_view path, Json value, CloudWriteCallback done = {}) override;
    void SetRawJson(std::string_view path, std::string_view jsonText,
                    CloudWriteCallback done = {}) override;
    void Update(std::string_view path, const CloudChildren& children,
                CloudWriteCallback done = {}) override;
    std::string NewChildKey(std::string_view path) override;
    void ReadOnce(std::string_view path, CloudReadCallback done) override;

    // The whole database, for tests and the dump.
    Json Snapshot() const;
    const std::filesystem::path& FilePath() const { return filePath; }

private:
    void LoadLocked();
    bool SaveLocked(std::string* error);
    void Complete(CloudWriteCallback done, bool ok, std::string error);

    MainThreadQueue& queue;
    WallClockMs wallClock;
    std::filesystem::path filePath;
    mutable std::mutex mutex;
    Json database = Json::object();
    std::string anonymousUserId;
    std::optional<CloudUser> currentUser;
    CloudAuthStateCallback authListener;
    int64_t lastKeyTime = -1;
    uint8_t lastKeyRandom[12] = {};
};

}  // namespace lp
