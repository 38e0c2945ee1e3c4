#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Json.h"

namespace lp {

// Milliseconds since 1970-01-01 UTC.
using WallClockMs = std::function<int64_t()>;

struct CloudUser {
    std::string UserId;
    std::string DisplayName;
};

struct CloudSignInResult {
    bool Ok = false;
    CloudUser User;
    std::string Error;
};

struct CloudReadResult {
    bool Ok = false;
    // null when nothing is stored at the path.
    Json Value;
    std::string Error;
};

using CloudSignInCallback = std::function<void(const CloudSignInResult&)>;
using CloudReadCallback = std::function<void(const CloudReadResult&)>;
using CloudWriteCallback = std::function<void(bool ok, const std::string& error)>;
using CloudAuthStateCallback = std::function<void(const std::optional<CloudUser>& user)>;
// Children of an update: a path relative to the update's path (it may hold "/"), and its value.
using CloudChildren = std::vector<std::pair<std::string, Json>>;

// A cloud suite: anonymous sign-in and a realtime database addressed by "/"-separated paths.
// Completions may arrive on another thread in this contract; the local implementation posts
// every completion to the main thread queue. Empty completions are skipped. A path is refused
// (the completion reports failure) unless each segment is non-empty, neither "." nor "..", and
// free of control characters.
class CloudService {
public:
    virtual ~CloudService() = default;

    // Signs in with the installation's anonymous user, creating it the first time.
    virtual void SignInAnonymously(CloudSignInCallback done) = 0;
    virtual std::optional<CloudUser> CurrentUser() const = 0;
    // Told whenever the signed-in user changes.
    virtual void SetAuthStateListener(CloudAuthStateCallback listener) = 0;

    // Replaces the value at the path; null removes it.
    virtual void Set(std::string_view path, Json value, CloudWriteCallback done = {}) = 0;
    // Set with a value given as JSON text; text that does not parse is refused.
    void SetRawJson(std::string_view path, std::string_view jsonText, CloudWriteCallback done = {});
    // Sets several children below the path at once: all of them or, if any path is refused,
    // none.
    virtual void Update(std::string_view path, const CloudChildren& children,
                        CloudWriteCallback done = {}) = 0;
    // A new key for a child of the path, unique and ordered by creation time; "" for a refused
    // path.
    virtual std::string NewChildKey(std::string_view path) = 0;
    virtual void ReadOnce(std::string_view path, CloudReadCallback done) = 0;

    // Writes still to be sent and reads still to be answered (0 for a store that never waits).
    virtual std::size_t PendingWork() const { return 0; }

protected:
    // A write that is not made: logged, and its completion told of the failure.
    virtual void Refuse(CloudWriteCallback done, const std::string& error) = 0;
    // Whether a path may be written; on failure says why.
    virtual bool CheckWritePath(std::string_view path, std::string& error) const;
    // The full paths of an update's children, or false (and why) if the path or any child's is
    // refused.
    bool ChildPaths(std::string_view path, const CloudChildren& children,
                    std::vector<std::string>& paths, std::string& error) const;
};

// The signed-in user of a cloud store and the listener told when it changes, safe to use from any
// thread. Listeners and sign-in completions are handed to `post`, the store's way onto the main
// thread.
class CloudAuthState {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit CloudAuthState(Post post) : post(std::move(post)) {}

    std::optional<CloudUser> User() const;
    // A new listener hears the current state once, as it would from a hosted service.
    void SetListener(CloudAuthStateCallback listener);
    // Records the signed-in user; returns the listener to tell (empty when there is none).
    CloudAuthStateCallback SignedIn(const CloudUser& user);
    // A sign-in's outcome: a success is recorded and posted to the listener, then the outcome to
    // `done`.
    void Report(const CloudSignInResult& result, CloudSignInCallback done);

private:
    Post post;
    mutable std::mutex mutex;
    std::optional<CloudUser> user;
    CloudAuthStateCallback listener;
};

// Checks a database path; on failure says why.
bool IsValidCloudPath(std::string_view path, std::string* error = nullptr);

}  // namespace lp
