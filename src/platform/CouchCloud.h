#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cloud.h"
#include "platform/CloudAccount.h"
#include "platform/CloudQueue.h"
#include "platform/CloudTree.h"
#include "platform/HttpClient.h"
#include "platform/MainThreadQueue.h"

namespace lp {

struct CouchCloudSettings {
    // The server's address, e.g. "http://127.0.0.1:5984" (a trailing "/" is dropped).
    std::string Url;
    // Holds the account (cloud-account.json) and the writes not sent yet (cloud-queue.jsonl).
    std::filesystem::path DataDir;
    WallClockMs WallClock;
    // A request with no answer within this fails and is tried again later (a busy server can take
    // seconds: at 2 s a loaded test machine timed out the start's read of the player record).
    long TimeoutMs = 5000;
    // How long a read keeps trying before it reports failure.
    std::chrono::milliseconds ReadPatience{8000};
    // Stands in for libcurl in tests.
    std::function<std::unique_ptr<HttpClient>(std::function<bool()> cancelled)> MakeClient;
};

// The cloud suite on a CouchDB-compatible server, spoken over HTTP.
//
// Sign-in is local first: the installation's account (CloudAccount.h) is made or read at once,
// and the server learns it at the first contact (a sign-up when the server does not know the
// name). Each user's data lives in a database of its own, "userdb-" + the user name in hex,
// which only that user may use (the server's access rules, tools/cloudserver/provision.js).
// A path "<collection>/<user>/<field>/..." is the document <collection> in <user>'s database,
// and the fields below it; a path needs the collection and the user.
//
// Writes return at once: the worker thread appends them to the queue file, then sends them in
// order; while the server is unreachable they wait (also across restarts) and go when it is
// back. Consecutive writes to one document go as one revision. Completions are posted to the
// main thread queue.
class CouchCloud final : public CloudService {
public:
    CouchCloud(CouchCloudSettings settings, MainThreadQueue& queue);
    // Keeps what is not sent yet in the queue file and stops; a request under way is cut.
    ~CouchCloud() override;
    CouchCloud(const CouchCloud&) = delete;
    CouchCloud& operator=(const CouchCloud&) = delete;

    void SignInAnonymously(CloudSignInCallback done) override;
    std::optional<CloudUser> CurrentUser() const override;
    void SetAuthStateListener(CloudAuthStateCallback listener) override;

    void Set(std::string_view path, Json value, CloudWriteCallback done = {}) override;
    void Update(std::string_view path, const CloudChildren& children,
                CloudWriteCallback done = {}) override;
    std::string NewChildKey(std::string_view path) override;
    void ReadOnce(std::string_view path, CloudReadCallback done) override;

    // Waits until every write made so far (and every queued one) reached the server and every
    // read was answered; false when the time ran out first.
    bool WaitUntilSent(std::chrono::milliseconds timeout);
    // Writes not yet taken by the server, reads not yet answered, and a request under way.
    std::size_t PendingWork() const override;

    // The database that holds a user's documents.
    static std::string DatabaseName(const std::string& user);

private:
    struct PendingRead {
        std::string Path;
        CloudReadCallback Done;
        std::chrono::steady_clock::time_point GiveUp;
    };
    enum class Step { Done, Retry, Failed };

    bool CheckWritePath(std::string_view path, std::string& error) const override;
    void Refuse(CloudWriteCallback done, const std::string& error) override;
    void WorkerLoop();
    bool EnsureSession(const CloudAccount& account);
    Step SendWrites(const CloudAccount& account, std::vector<CloudWrite>& run, std::string& error);
    Step Read(const CloudAccount& account, const std::string& path, Json& value,
              std::string& error);
    std::string DocumentUrl(const std::vector<std::string>& segments) const;
    void Post(std::function<void()> action);

    CouchCloudSettings settings;
    MainThreadQueue& queue;
    std::unique_ptr<HttpClient> http;  // worker thread only
    CloudQueueFile queueFile;          // worker thread only
    bool sessionChecked = false;       // worker thread only

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable sentWake;
    std::optional<CloudAccount> account;
    CloudAuthState auth{[this](std::function<void()> action) { Post(std::move(action)); }};
    ChildKeyMaker keys;
    uint64_t nextSeq = 1;
    std::vector<CloudWrite> incoming;  // made, not yet in the file
    std::deque<CloudWrite> unsent;     // in the file, not yet taken by the server
    std::map<uint64_t, CloudWriteCallback> writeCallbacks;
    std::vector<PendingRead> reads;
    std::chrono::steady_clock::time_point retryAt{};
    std::chrono::milliseconds backoff{0};
    bool working = false;
    std::atomic<bool> stopping = false;
    std::thread worker;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace lp
