/*
 * Sends writes to a CouchDB server and answers reads without making the caller wait for the
 * network. Public calls put work into shared lists under the mutex and wake one worker thread,
 * which saves new writes to the queue file, merges them into documents and sends them with the
 * lock released. Results go back through the main-thread queue. Nothing is sent before sign-in has
 * set the account, and when the server does not answer, writes keep their place and go again after
 * a growing pause.
 */
#include "platform/CouchCloud.h"

#include "platform/CouchReplies.h"
#include "platform/Device.h"
#include "platform/Log.h"

#include <map>
#include <set>

namespace lp {

namespace {

constexpr std::chrono::milliseconds FirstBackoff(100);
constexpr std::chrono::milliseconds LongestBackoff(2000);
// One pass over the queue takes at most this many writes.
constexpr std::size_t LongestBatch = 2000;
// A document that keeps changing under us is read again this often before waiting.
constexpr int ConflictRetries = 5;

std::string Hex(const std::string& text) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    // Through unsigned char, since a negative char would give an index outside the digits. "Ab"
    // becomes "4162".
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The writes grouped by the document they change (its collection and user), each group in the
// writes' order, the groups in the order of their first write.
std::vector<std::vector<CloudWrite>> ByDocument(const std::vector<CloudWrite>& writes) {
    std::vector<std::vector<CloudWrite>> groups;
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const CloudWrite& write : writes) {
        // The first two segments are used unchecked here, so a path needs at least a collection
        // and a user; CheckWritePath demands that of the paths it is given.
        const std::vector<std::string> segments = SplitCloudPath(write.Path);
        // groups.size() is the place a new group is about to take; a document already known keeps
        // its earlier index. Writes to a/u/x, b/u/y and a/u/z give the groups (a/u/x, a/u/z) and
        // (b/u/y).
        const auto [found, added] = index.try_emplace({segments[0], segments[1]}, groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[found->second].push_back(write);
    }
    return groups;
}

}  // namespace

// CouchDB names a user's own database this way when it makes one per user. Hex also fits any user
// name into the few characters a database name may hold.
std::string CouchCloud::DatabaseName(const std::string& user) {
    return "userdb-" + Hex(user);
}

CouchCloud::CouchCloud(CouchCloudSettings value, MainThreadQueue& queueRef)
    : settings(std::move(value)),
      queue(queueRef),
      queueFile(settings.DataDir / "cloud-queue.jsonl") {
    // Later URLs are built by adding "/" and a name, so a slash left here would be doubled.
    while (!settings.Url.empty() && settings.Url.back() == '/') {
        settings.Url.pop_back();
    }
    if (!settings.WallClock) {
        settings.WallClock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    // Lets the HTTP client see that the object is stopping. The destructor joins the worker, so it
    // waits for whatever request is under way.
    auto cancelled = [this] { return stopping.load(); };
    http = settings.MakeClient ? settings.MakeClient(cancelled)
                               : MakeCurlHttpClient(settings.TimeoutMs, cancelled);
    // Also sets nextSeq, so new writes are numbered after those of the earlier run. No lock is
    // needed, as the worker does not run yet.
    for (CloudWrite& write : queueFile.Load(nextSeq)) {
        unsent.push_back(std::move(write));
    }
    if (!unsent.empty()) {
        LogInfo("cloud: " + std::to_string(unsent.size()) + " writes from an earlier run wait");
    }
    // Started last, because the loop uses the client, the settings and the loaded writes from its
    // first pass on.
    worker = std::thread([this] { WorkerLoop(); });
}

CouchCloud::~CouchCloud() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex: otherwise the worker could test the flag, miss the wake-up and then
        // sleep on while join waits for it.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

// The queued action holds only a weak reference to this object's lifetime, so an action that runs
// after the object is gone does nothing and its callback is dropped.
void CouchCloud::Post(std::function<void()> action) {
    std::weak_ptr<int> alive = lifetime;
    queue.Post([alive, action = std::move(action)] {
        if (!alive.expired()) {
            action();
        }
    });
}

bool CouchCloud::CheckWritePath(std::string_view path, std::string& error) const {
    if (!IsValidCloudPath(path, &error)) {
        return false;
    }
    const std::vector<std::string> segments = SplitCloudPath(path);
    if (segments.size() < 2) {
        error = "cloud path \"" + std::string(path) + "\" names no user";
        return false;
    }
    // CouchDB keeps names with a leading underscore for itself, and the collection becomes the
    // document's id.
    if (segments[0][0] == '_') {
        error = "cloud path \"" + std::string(path) + "\": a collection never starts with \"_\"";
        return false;
    }
    return true;
}

void CouchCloud::Refuse(CloudWriteCallback done, const std::string& error) {
    LogWarning(error);
    if (done) {
        Post([done = std::move(done), error] { done(false, error); });
    }
}

void CouchCloud::SignInAnonymously(CloudSignInCallback done) {
    std::string error;
    // The account file is read or made before the lock is taken, so file work here does not hold
    // up the worker.
    std::optional<CloudAccount> loaded = LoadOrCreateCloudAccount(settings.DataDir, error);
    CloudSignInResult result;
    {
        std::lock_guard lock(mutex);
        if (loaded) {
            account = std::move(loaded);
            result.Ok = true;
            result.User = CloudUser{account->Name, ""};
        } else {
            result.Error = "cannot keep the cloud account: " + error;
        }
    }
    // Writes may have been waiting for an account; the worker holds them back until there is one.
    wake.notify_all();
    // Called after the lock is released, so that code it runs may call methods here that take the
    // mutex.
    auth.Report(result, std::move(done));
}

std::optional<CloudUser> CouchCloud::CurrentUser() const {
    return auth.User();
}

void CouchCloud::SetAuthStateListener(CloudAuthStateCallback listener) {
    auth.SetListener(std::move(listener));
}

void CouchCloud::Set(std::string_view path, Json value, CloudWriteCallback done) {
    std::string error;
    if (!CheckWritePath(path, error)) {
        Refuse(std::move(done), error);
        return;
    }
    {
        std::lock_guard lock(mutex);
        // Numbered and queued under one lock, so incoming stays in sequence order. The worker
        // relies on that when it takes a sent batch off by its last number.
        const uint64_t seq = nextSeq++;
        incoming.push_back(CloudWrite{seq, std::string(path), std::move(value)});
        if (done) {
            writeCallbacks.emplace(seq, std::move(done));
        }
    }
    wake.notify_one();
}

void CouchCloud::Update(std::string_view path, const CloudChildren& children,
                        CloudWriteCallback done) {
    std::string error;
    std::vector<std::string> childPaths;
    if (!ChildPaths(path, children, childPaths, error)) {
        Refuse(std::move(done), error);
        return;
    }
    {
        std::lock_guard lock(mutex);
        // Each child becomes a write of its own, with consecutive numbers under one lock. With
        // nextSeq at 5, three children take 5, 6 and 7, and the callback is filed under 7.
        for (std::size_t i = 0; i < children.size(); ++i) {
            incoming.push_back(CloudWrite{nextSeq++, childPaths[i], children[i].second});
        }
        // The update is done when its last child is.
        if (done && !children.empty()) {
            writeCallbacks.emplace(nextSeq - 1, std::move(done));
        }
    }
    wake.notify_one();
}

std::string CouchCloud::NewChildKey(std::string_view path) {
    std::string error;
    if (!IsValidCloudPath(path, &error)) {
        LogWarning(error);
        return "";
    }
    const int64_t now = settings.WallClock();
    // The key maker remembers its last key and is not thread-safe, so the mutex guards it. The
    // path is only checked; it has no part in the key.
    std::lock_guard lock(mutex);
    return keys.Next(now);
}

void CouchCloud::ReadOnce(std::string_view path, CloudReadCallback done) {
    std::string error;
    if (!CheckWritePath(path, error)) {
        LogWarning(error);
        if (done) {
            CloudReadResult result;
            result.Error = error;
            Post([done = std::move(done), result] { done(result); });
        }
        return;
    }
    {
        std::lock_guard lock(mutex);
        // The time to give up is fixed now, on the steady clock, so waiting behind writes counts
        // towards it and a changed wall clock does not matter.
        reads.push_back(PendingRead{std::string(path), std::move(done),
                                    std::chrono::steady_clock::now() + settings.ReadPatience});
    }
    wake.notify_one();
}

bool CouchCloud::WaitUntilSent(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // `working` covers the time when the worker has moved work out of these lists into its own
    // variables; without it, empty lists could pass for finished work. Writes made before sign-in
    // stay queued, so waiting for them then ends in a timeout.
    return sentWake.wait_for(lock, timeout, [this] {
        return incoming.empty() && unsent.empty() && reads.empty() && !working;
    });
}

std::size_t CouchCloud::PendingWork() const {
    std::lock_guard lock(mutex);
    // Tells idle from busy rather than giving an exact count: a batch being sent is still in
    // unsent, and the worker adds one more.
    return incoming.size() + unsent.size() + reads.size() + (working ? 1 : 0);
}

// Each user has a database and each collection is one document in it; further segments lead to
// places inside that document.
std::string CouchCloud::DocumentUrl(const std::vector<std::string>& segments) const {
    return settings.Url + "/" + DatabaseName(segments[1]) + "/" + EncodeLinkField(segments[0]);
}

// Asks the server once and remembers a good answer in sessionChecked, until an Unauthorized reply
// elsewhere clears it. False makes the worker treat the whole pass as one to try again.
bool CouchCloud::EnsureSession(const CloudAccount& user) {
    if (sessionChecked) {
        return true;
    }
    const HttpResponse session =
        http->Send(HttpRequest{"GET", settings.Url + "/_session", "", user.Name, user.Secret});
    const CouchOutcome outcome = ClassifyCouchReply(session.Status, session.Body);
    // The name is compared as well, because CouchDB can answer a session request with success and
    // name no user.
    if (outcome == CouchOutcome::Ok && ParseCouchSessionUser(session.Body) == user.Name) {
        sessionChecked = true;
        return true;
    }
    // Sign-up is tried only when the server answered and does not know the user; any other failure
    // waits for the next pass.
    if (outcome != CouchOutcome::Ok && outcome != CouchOutcome::Unauthorized) {
        return false;
    }
    // The server does not know this installation yet: sign it up.
    const Json signUp = {
        {"name", user.Name}, {"password", user.Secret}, {"roles", Json::array()}, {"type", "user"}};
    // Sent without credentials, as the user does not exist yet. CouchDB requires this prefix in
    // the id of a user document.
    const HttpResponse made = http->Send(HttpRequest{
        "PUT", settings.Url + "/_users/" + EncodeLinkField("org.couchdb.user:" + user.Name),
        signUp.dump(), "", ""});
    const CouchOutcome madeOutcome = ClassifyCouchReply(made.Status, made.Body);
    if (madeOutcome == CouchOutcome::Ok) {
        LogInfo("cloud: signed up as a new user");
        sessionChecked = true;
        return true;
    }
    // A conflict means that a user of this name exists although the session check did not accept
    // the secret.
    if (madeOutcome == CouchOutcome::Conflict) {
        LogError("cloud: the server refuses this installation's account (the name is taken)");
    } else if (madeOutcome != CouchOutcome::Unreachable) {
        LogError("cloud: sign-up refused (" + std::to_string(made.Status) + " " +
                 CouchReplyReason(made.Body) + ")");
    }
    return false;
}

CouchCloud::Step CouchCloud::Read(const CloudAccount& user, const std::string& path, Json& value,
                                  std::string& error) {
    const std::vector<std::string> segments = SplitCloudPath(path);
    const HttpResponse response =
        http->Send(HttpRequest{"GET", DocumentUrl(segments), "", user.Name, user.Secret});
    switch (ClassifyCouchReply(response.Status, response.Body)) {
        case CouchOutcome::Ok: {
            const CouchDocument document = ParseCouchDocument(response.Body);
            if (!document.Ok) {
                error = "cloud read of \"" + path + "\": not a document";
                return Step::Failed;
            }
            // Starts at segment 2, since the first two have already chosen the database and the
            // document. A path that leads nowhere reads as null and counts as success.
            const Json* node = FindCloudNode(document.Fields, segments, 2);
            value = node != nullptr ? *node : Json();
            return Step::Done;
        }
        // No document yet is the same as no value, so the read succeeds with null.
        case CouchOutcome::Missing:
            value = Json();
            return Step::Done;
        case CouchOutcome::Forbidden:
        case CouchOutcome::Rejected:
            error =
                "cloud read of \"" + path + "\" refused (" + std::to_string(response.Status) + ")";
            return Step::Failed;
        case CouchOutcome::Unauthorized:
            // Makes the next pass check the session again, and sign up if need be, before this
            // read is repeated.
            sessionChecked = false;
            [[fallthrough]];
        default:
            error = "cloud read of \"" + path + "\": " +
                    (response.Status == 0 ? response.TransportError
                                          : "answer " + std::to_string(response.Status));
            return Step::Retry;
    }
}

// Changes one document by reading it, applying the run and putting it back with the revision it
// was read at. All writes in the run must belong to the document of the first one, whose path
// alone gives the URL.
CouchCloud::Step CouchCloud::SendWrites(const CloudAccount& user, std::vector<CloudWrite>& run,
                                        std::string& error) {
    const std::vector<std::string> first = SplitCloudPath(run.front().Path);
    const std::string url = DocumentUrl(first);
    for (int attempt = 0; attempt < ConflictRetries; ++attempt) {
        const HttpResponse current =
            http->Send(HttpRequest{"GET", url, "", user.Name, user.Secret});
        const CouchOutcome got = ClassifyCouchReply(current.Status, current.Body);
        CouchDocument document;
        if (got == CouchOutcome::Ok) {
            document = ParseCouchDocument(current.Body);
        } else if (got == CouchOutcome::Missing) {
            // A missing document counts as an empty one; with no revision in the body, the PUT
            // creates it.
            document.Ok = true;
        } else if (got == CouchOutcome::Forbidden || got == CouchOutcome::Rejected) {
            error = "answer " + std::to_string(current.Status);
            return Step::Failed;
        } else {
            if (got == CouchOutcome::Unauthorized) {
                sessionChecked = false;
            }
            error = current.Status == 0 ? current.TransportError
                                        : "answer " + std::to_string(current.Status);
            return Step::Retry;
        }
        if (!document.Ok) {
            document.Fields = Json::object();  // a body we cannot read is replaced
        }
        for (const CloudWrite& write : run) {
            // Applied in order, so a later write to the same path wins. On {"b":2}, setting a to 1
            // and b to null leaves {"a":1}.
            PlaceCloudNode(document.Fields, SplitCloudPath(write.Path), 2,
                           NormalisedCloudValue(write.Value));
        }
        // Happens when a write names only the collection and the user and its value is no object,
        // such as a number.
        if (!document.Fields.is_object()) {
            document.Fields = Json::object();  // a document is always an object
        }
        Json body = document.Fields;
        // CouchDB takes a change only if it names the current revision and otherwise answers with
        // a conflict, so another client's change in between is not overwritten.
        if (!document.Rev.empty()) {
            body["_rev"] = document.Rev;
        }
        const HttpResponse put = http->Send(
            HttpRequest{"PUT", url, body.dump(-1, ' ', false, Json::error_handler_t::replace),
                        user.Name, user.Secret});
        switch (ClassifyCouchReply(put.Status, put.Body)) {
            case CouchOutcome::Ok:
                return Step::Done;
            case CouchOutcome::Conflict:
                continue;  // changed meanwhile: read it again
            case CouchOutcome::Forbidden:
            case CouchOutcome::Rejected:
                error = "answer " + std::to_string(put.Status) + " " + CouchReplyReason(put.Body);
                return Step::Failed;
            case CouchOutcome::Unauthorized:
                sessionChecked = false;
                [[fallthrough]];
            default:
                error =
                    put.Status == 0 ? put.TransportError : "answer " + std::to_string(put.Status);
                return Step::Retry;
        }
    }
    // Reported as Retry, so the writes stay queued and go again after the pause.
    error = "the document keeps changing";
    return Step::Retry;
}

// Takes the writes made meanwhile into the queue file, then sends what waits: the writes, a
// batch at a time with one revision per document, then the reads. Waits with a growing pause
// (up to 2 s) while the server does not answer.
void CouchCloud::WorkerLoop() {
    std::unique_lock lock(mutex);
    while (true) {
        const auto hasWork = [this] { return account && (!unsent.empty() || !reads.empty()); };
        // New writes wake the worker even during a pause or before sign-in, so that they reach the
        // queue file without waiting for the server.
        const auto ready = [&] {
            return stopping || !incoming.empty() ||
                   (hasWork() && std::chrono::steady_clock::now() >= retryAt);
        };
        // A timed wait is used only when there is something to send. With nothing to send and
        // retryAt in the past, it would return at once and the loop would spin.
        if (hasWork()) {
            wake.wait_until(lock, retryAt, ready);
        } else {
            wake.wait(lock, ready);
        }
        if (!incoming.empty()) {
            std::vector<CloudWrite> batch = std::move(incoming);
            incoming.clear();
            working = true;
            // Released during the file write and its sync, so calls that add work need not wait
            // for the disk.
            lock.unlock();
            std::string error;
            // On failure the writes are still sent in this run; only their survival of a restart
            // is lost.
            if (!queueFile.Append(batch, error)) {
                LogError("cloud: writes not kept for a restart: " + error);
            }
            lock.lock();
            for (CloudWrite& write : batch) {
                unsent.push_back(std::move(write));
            }
            working = false;
        }
        // Tested after the append, so the batch just taken is handed to the queue file before the
        // thread ends. Unsent writes there wait for the next start.
        if (stopping) {
            sentWake.notify_all();
            return;
        }
        const bool due = std::chrono::steady_clock::now() >= retryAt;
        if (!due || !account || (unsent.empty() && reads.empty())) {
            sentWake.notify_all();
            continue;
        }
        const CloudAccount user = *account;
        // A copy: the originals stay in unsent until the server has answered for them, so a retry
        // has nothing to put back. With 4500 waiting, the passes take 2000, 2000 and 500.
        std::vector<CloudWrite> run(
            unsent.begin(),
            unsent.begin() + static_cast<std::ptrdiff_t>(std::min(unsent.size(), LongestBatch)));
        std::vector<PendingRead> readsNow;
        // Reads go only in a pass with no writes to send, so a read comes after the writes that
        // were already in unsent.
        if (run.empty()) {
            readsNow = std::move(reads);
            reads.clear();
        }
        working = true;
        lock.unlock();

        Step step = EnsureSession(user) ? Step::Done : Step::Retry;
        std::string error = step == Step::Retry ? "no session with the server" : "";
        std::set<uint64_t> refused;
        if (step == Step::Done && !run.empty()) {
            // Each document's writes in their order, one revision for each document: writes to
            // different documents never touch the same value, so their order among each other
            // does not change the result.
            for (std::vector<CloudWrite>& writes : ByDocument(run)) {
                std::string why;
                const Step sent = SendWrites(user, writes, why);
                if (sent == Step::Retry) {
                    step = Step::Retry;
                    error = why;
                    break;  // the whole batch goes again; setting the same values twice is safe
                }
                // A refusal concerns this document alone: its writes are marked refused, the other
                // documents still go, and step stays Done so that the batch leaves the queue.
                if (sent == Step::Failed) {
                    LogWarning("cloud write to \"" + writes.front().Path + "\" refused: " + why);
                    for (const CloudWrite& write : writes) {
                        refused.insert(write.Seq);
                    }
                    error = why;
                }
            }
        }
        std::vector<PendingRead> retryReads;
        if (run.empty()) {
            for (PendingRead& read : readsNow) {
                Json value;
                // Starts from the state of the pass: without a session, or once an earlier read
                // got no answer, the remaining reads are not sent in this pass.
                Step readStep = step;
                if (readStep == Step::Done) {
                    readStep = Read(user, read.Path, value, error);
                }
                // Past its deadline, a read that would be retried is answered with the error
                // instead.
                if (readStep == Step::Retry && std::chrono::steady_clock::now() < read.GiveUp) {
                    step = Step::Retry;
                    retryReads.push_back(std::move(read));
                    continue;
                }
                CloudReadResult result;
                result.Ok = readStep == Step::Done;
                result.Value = std::move(value);
                result.Error = result.Ok ? "" : error;
                if (read.Done) {
                    Post([done = std::move(read.Done), result = std::move(result)] {
                        done(result);
                    });
                }
            }
        }

        lock.lock();
        working = false;
        for (PendingRead& read : retryReads) {
            reads.push_back(std::move(read));
        }
        // Reads behind writes that cannot go yet give up in time all the same.
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(reads, [&](PendingRead& read) {
            if (step != Step::Retry || now < read.GiveUp) {
                return false;
            }
            if (read.Done) {
                CloudReadResult result;
                result.Error = "cloud read of \"" + read.Path + "\": server not reachable";
                Post([done = std::move(read.Done), result] { done(result); });
            }
            return true;
        });
        if (!run.empty() && step != Step::Retry) {
            // Taken (or refused for good): off the queue, with their completions.
            const uint64_t last = run.back().Seq;
            // Removes by number rather than by count, which works because unsent is in sequence
            // order and only this thread changes it once the worker runs.
            while (!unsent.empty() && unsent.front().Seq <= last) {
                const uint64_t seq = unsent.front().Seq;
                unsent.pop_front();
                auto callback = writeCallbacks.find(seq);
                if (callback != writeCallbacks.end()) {
                    const bool ok = !refused.contains(seq);
                    Post([done = std::move(callback->second), ok, error = ok ? "" : error] {
                        done(ok, error);
                    });
                    writeCallbacks.erase(callback);
                }
            }
            // The lock is held here, so no write can enter incoming between the test and the
            // emptying of the file.
            queueFile.MarkSent(last, unsent.empty() && incoming.empty());
        }
        if (step == Step::Retry) {
            // A pause of zero means the last pass went through, so the warning comes once for each
            // outage and not at every retry.
            if (backoff.count() == 0) {
                LogWarning("cloud: the server does not answer yet; writes wait: " + error);
            }
            // The pauses run 100, 200, 400, 800, 1600 and then 2000 ms.
            backoff = backoff.count() == 0 ? FirstBackoff : std::min(backoff * 2, LongestBackoff);
            retryAt = std::chrono::steady_clock::now() + backoff;
        } else {
            if (backoff.count() != 0) {
                LogInfo("cloud: server reachable again");
            }
            // retryAt is already in the past at this point, so the next work goes out without a
            // pause.
            backoff = std::chrono::milliseconds(0);
        }
        sentWake.notify_all();
    }
}

}  // namespace lp
