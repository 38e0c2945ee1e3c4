/*
 * Runs the cloud client against a server held in memory, to check that writes are kept, ordered
 * and reported, and that reads end in time. Open builds a CouchCloud whose HTTP client hands each
 * request straight to the fixture's FakeServer, and clouds opened in one test share a data folder,
 * so a second Open acts as a restart. Results come back through the MainThreadQueue: a test waits
 * with WaitUntilSent, calls Drain to run the callbacks, and only then looks at what they stored.
 * Server state is shared with the sending side and is touched under its mutex.
 */
#include "platform/CouchCloud.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "platform/Log.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

// A database server in memory, enough of one for the cloud's requests: sessions, sign-up, and
// documents with revisions. `down` makes every request go unanswered; `refuse` answers 403 to
// writes of documents whose URL ends with it.
struct FakeServer {
    // Guards the fields below, because a test may change them while an open cloud is sending.
    std::mutex mutex;
    bool down = false;
    std::string refuse;
    std::map<std::string, std::string> users;  // name -> secret
    std::map<std::string, Json> documents;     // URL -> document with _rev
    std::map<std::string, int> puts;           // URL -> writes taken

    // The order of the checks matters: sign-up comes before the credential check, since a new user
    // has no stored secret to match yet.
    HttpResponse Answer(const HttpRequest& request) {
        std::lock_guard lock(mutex);
        if (down) {
            return {0, "", "Could not connect"};
        }
        const std::string path = request.Url.substr(request.Url.find('/', 7));
        if (path.starts_with("/_users/")) {
            const Json body = Json::parse(request.Body);
            // A taken name is a conflict, and the stored secret is left as it was.
            if (users.contains(body["name"])) {
                return {409, R"({"error":"conflict","reason":"Document update conflict."})", ""};
            }
            users[body["name"]] = body["password"];
            return {201, R"({"ok":true})", ""};
        }
        const auto user = users.find(request.User);
        // Each request carries its own name and password; the server remembers no session between
        // requests.
        if (user == users.end() || user->second != request.Password) {
            return {401, R"({"error":"unauthorized","reason":"Name or password is incorrect."})",
                    ""};
        }
        if (path == "/_session") {
            return {200, Json{{"userCtx", {{"name", request.User}}}}.dump(), ""};
        }
        auto found = documents.find(request.Url);
        if (request.Method == "GET") {
            if (found == documents.end()) {
                return {404, R"({"error":"not_found","reason":"missing"})", ""};
            }
            return {200, found->second.dump(), ""};
        }
        // Checked after the GET branch, so a refused document can still be read. Any other method
        // counts as a write from here on.
        if (!refuse.empty() && request.Url.ends_with(refuse)) {
            return {403, R"({"error":"forbidden","reason":"only the owner writes here"})", ""};
        }
        Json body = Json::parse(request.Body);
        // A write has to name the revision it replaces. For a new document that is none, so a
        // first write without _rev passes, and a second one without it gets 409.
        const std::string rev = found == documents.end() ? "" : found->second["_rev"];
        if (body.value("_rev", "") != rev) {
            return {409, R"({"error":"conflict","reason":"Document update conflict."})", ""};
        }
        // The number counts the writes taken for this URL: the first gives "1-x", the next "2-x".
        // Refused and conflicting writes do not raise it, so a test can read from it how many
        // writes arrived.
        body["_rev"] = std::to_string(++puts[request.Url]) + "-x";
        documents[request.Url] = body;
        return {201, R"({"ok":true})", ""};
    }
};

class FakeClient final : public HttpClient {
public:
    explicit FakeClient(FakeServer& server) : server(server) {}
    HttpResponse Send(const HttpRequest& request) override { return server.Answer(request); }

private:
    // Held by reference, so the server must outlive each client made for it.
    FakeServer& server;
};

class CouchCloudTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    MainThreadQueue queue;
    FakeServer server;
    // Silences the log for the test and keeps the sink that was there, which the destructor puts
    // back.
    LogSink previousSink = SetLogSink([](LogLevel, std::string_view) {});

    ~CouchCloudTest() override { SetLogSink(previousSink); }

    std::unique_ptr<CouchCloud> Open() {
        CouchCloudSettings settings;
        settings.Url = "http://db.test/";
        settings.DataDir = dir.Path();
        // Kept short so that a read from a server that is down fails well within the five seconds
        // the tests wait.
        settings.ReadPatience = std::chrono::milliseconds(300);
        settings.MakeClient = [this](std::function<bool()>) {
            return std::make_unique<FakeClient>(server);
        };
        return std::make_unique<CouchCloud>(std::move(settings), queue);
    }

    std::string SignIn(CouchCloud& cloud) {
        std::optional<CloudSignInResult> got;
        // The callback writes to a local, so it must run before this method returns. Drain does
        // that with no wait before it, which means the result has to be queued already, even when
        // the server is down.
        cloud.SignInAnonymously([&](const CloudSignInResult& result) { got = result; });
        queue.Drain();
        EXPECT_TRUE(got && got->Ok);
        return got ? got->User.UserId : "";
    }

    Json Document(const std::string& user, const std::string& collection) {
        std::lock_guard lock(server.mutex);
        // The key is built the same way as the request URL. A document that was never written
        // comes back as null, because operator[] adds an empty entry for it.
        return server
            .documents["http://db.test/" + CouchCloud::DatabaseName(user) + "/" + collection];
    }

    void SetDown(bool down) {
        std::lock_guard lock(server.mutex);
        server.down = down;
    }
};

TEST_F(CouchCloudTest, WritesMadeWhileTheServerIsDownSurviveARestartAndGoInOrderAsOneRevision) {
    SetDown(true);
    std::string uid;
    {
        auto cloud = Open();
        uid = SignIn(*cloud);
        cloud->Set("uc_users/" + uid + "/coins", 10);
        cloud->Set("uc_users/" + uid + "/coins", 20);
        // Each path in an update counts as a piece of work: two Sets and these two make the four
        // pending below. Level ends at 3 only if their order is kept.
        cloud->Update("uc_users", {{uid + "/level", 2}, {uid + "/level", 3}});
        EXPECT_FALSE(cloud->WaitUntilSent(std::chrono::milliseconds(300)));
        EXPECT_EQ(cloud->PendingWork(), 4u);
    }
    // The first cloud is gone by now, so the second can know of the writes only through the data
    // folder.
    SetDown(false);
    auto cloud = Open();
    EXPECT_EQ(SignIn(*cloud), uid) << "the account is kept in the data folder";
    ASSERT_TRUE(cloud->WaitUntilSent(std::chrono::seconds(5)));
    const Json user = Document(uid, "uc_users");
    EXPECT_EQ(user["coins"], 20);
    EXPECT_EQ(user["level"], 3);
    EXPECT_EQ(user["_rev"], "1-x") << "the four writes went as one revision";
    EXPECT_EQ(test::ReadText(dir / "cloud-queue.jsonl"), "") << "the queue is emptied";
}

TEST_F(CouchCloudTest, ARefusedWriteIsReportedAndDroppedWhileLaterOnesStillGo) {
    auto cloud = Open();
    const std::string uid = SignIn(*cloud);
    {
        std::lock_guard lock(server.mutex);
        server.refuse = "/uc_logins";
    }
    // Optional, so that a callback that never ran is told apart from one that reported false.
    std::optional<bool> refused;
    cloud->Set("uc_logins/" + uid + "/k1", Json{{"uid", uid}},
               [&](bool ok, const std::string&) { refused = ok; });
    cloud->Set("uc_users/" + uid + "/coins", 5);
    ASSERT_TRUE(cloud->WaitUntilSent(std::chrono::seconds(5)));
    queue.Drain();
    EXPECT_EQ(refused, false);
    EXPECT_EQ(Document(uid, "uc_users")["coins"], 5);
    EXPECT_TRUE(Document(uid, "uc_logins").is_null());
}

TEST_F(CouchCloudTest, ReadsAnswerFromTheDocumentAndFailInTimeWhenTheServerIsDown) {
    auto cloud = Open();
    const std::string uid = SignIn(*cloud);
    cloud->Set("uc_users/" + uid + "/coins", 7);
    ASSERT_TRUE(cloud->WaitUntilSent(std::chrono::seconds(5)));

    std::vector<CloudReadResult> results;
    // The callbacks share one list, so the checks below also rely on results arriving in the order
    // of the calls.
    const auto keep = [&](const CloudReadResult& result) { results.push_back(result); };
    cloud->ReadOnce("uc_users", keep);  // names no user: refused at once
    cloud->ReadOnce("uc_users/" + uid, keep);
    cloud->ReadOnce("uc_users/" + uid + "/coins", keep);
    cloud->ReadOnce("uc_users/" + uid + "/nothing", keep);
    ASSERT_TRUE(cloud->WaitUntilSent(std::chrono::seconds(5)));
    queue.Drain();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[0].Ok);
    EXPECT_TRUE(results[1].Ok);
    // The server's copy also holds _rev; the exact comparison shows that readers do not get to see
    // it.
    EXPECT_EQ(results[1].Value, (Json{{"coins", 7}}));
    EXPECT_EQ(results[2].Value, 7);
    // A missing field is a successful read of null, unlike the failed read in results[0].
    EXPECT_TRUE(results[3].Ok && results[3].Value.is_null());

    SetDown(true);
    std::optional<CloudReadResult> late;
    cloud->ReadOnce("uc_users/" + uid, [&](const CloudReadResult& result) { late = result; });
    // True here means only that no work is left: the read has given up, and its failure waits in
    // the queue.
    ASSERT_TRUE(cloud->WaitUntilSent(std::chrono::seconds(5)));
    queue.Drain();
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->Ok);
}

}  // namespace
}  // namespace lp
