/*
 * Checks a cloud store that keeps its database and its anonymous user in a local folder. Tests
 * write through one store, then look at the result by reading paths, by taking a snapshot or by
 * opening another store on the same folder. Completions wait in the main thread queue, so the
 * fixture's helpers drain it before they look at an outcome. The fixture also owns the clock,
 * which lets a test move time forwards or back.
 */
#include "platform/LocalCloud.h"

#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <set>
#include <thread>

#include "platform/Log.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

using Json = nlohmann::ordered_json;

class LocalCloudTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    MainThreadQueue queue;
    // The clock passed by Open reads this member on each call, so changing it affects stores that
    // are already open.
    int64_t nowMs = 1700000000000;
    // Log output is muted for each test; the destructor puts the former sink back.
    LogSink previousSink = SetLogSink([](LogLevel, std::string_view) {});

    ~LocalCloudTest() override { SetLogSink(previousSink); }

    // Every store opened here shares one folder and one queue, so a later Open shows what an
    // earlier store left on disk.
    std::unique_ptr<LocalCloud> Open() {
        return std::make_unique<LocalCloud>(dir.Path(), queue, [this] { return nowMs; });
    }

    // The callback writes to a local by reference, so the drain has to come before the return. A
    // path that holds nothing still reads as Ok, with a null value.
    Json Read(LocalCloud& cloud, const std::string& path) {
        std::optional<CloudReadResult> got;
        cloud.ReadOnce(path, [&](const CloudReadResult& result) { got = result; });
        EXPECT_FALSE(got) << "completions wait for the main thread queue";
        queue.Drain();
        EXPECT_TRUE(got && got->Ok) << path;
        return got ? got->Value : Json();
    }

    // Write completions come once the file is written, through the queue.
    void Settle(LocalCloud& cloud) {
        EXPECT_TRUE(cloud.Flush());
        queue.Drain();
    }

    // Returns an empty string when sign-in fails, so a caller's later comparisons fail instead of
    // dereferencing nothing.
    std::string SignIn(LocalCloud& cloud) {
        std::optional<CloudSignInResult> got;
        cloud.SignInAnonymously([&](const CloudSignInResult& result) { got = result; });
        Settle(cloud);
        EXPECT_TRUE(got && got->Ok);
        return got ? got->User.UserId : "";
    }
};

TEST_F(LocalCloudTest, SetUpdateAndReadOnceSurviveReopening) {
    {
        // This store is destroyed at the end of the block without a Flush, so the test also
        // requires closing to save pending writes.
        auto cloud = Open();
        Json record = Json::object();
        record["regTime"] = 5;
        record["lastLoginTime"] = 5;
        record["token"] = "";
        cloud->Set("uc_users/u1", record);
        cloud->Set("uc_users/u1/gamecoinnum", 250);
        // Keys are paths below the first argument: "u1/k1" ends up at uc_logins/u1/k1.
        cloud->Update("uc_logins", {{"u1/k1", Json{{"appVersion", "1.0"}}}, {"u2/k9", 7}});
        // The text is parsed, so this stores the number 9, and the overwritten member keeps its
        // second place in the record.
        cloud->SetRawJson("uc_users/u1/lastLoginTime", "9");
    }
    auto cloud = Open();
    const Json user = Read(*cloud, "uc_users/u1");
    EXPECT_EQ(user.dump(), R"({"regTime":5,"lastLoginTime":9,"token":"","gamecoinnum":250})")
        << "members keep the order they were written in";
    EXPECT_EQ(Read(*cloud, "uc_logins/u1/k1/appVersion"), "1.0");
    EXPECT_EQ(Read(*cloud, "uc_logins/u2/k9"), 7);
    EXPECT_TRUE(Read(*cloud, "uc_users/nobody").is_null());
    // Going below a plain value, here the number 5, reads as null and not as a failure.
    EXPECT_TRUE(Read(*cloud, "uc_users/u1/regTime/deeper").is_null());
}

TEST_F(LocalCloudTest, NullAndEmptyObjectsRemoveNodesAndPruneEmptyParents) {
    auto cloud = Open();
    cloud->Set("a/b/c", 1);
    cloud->Set("a/d", 2);
    // Removing c leaves b empty, so b goes too; a stays because it still holds d.
    cloud->Set("a/b/c", nullptr);
    EXPECT_EQ(cloud->Snapshot().dump(), R"({"a":{"d":2}})");
    // An empty object counts as a removal, and with d gone a is pruned as well.
    cloud->Set("a/d", Json::object());
    EXPECT_EQ(cloud->Snapshot().dump(), "{}");
    cloud->Set("x", 1);
    cloud->Set("x/y", 2);  // a value is replaced by an object holding the child
    EXPECT_EQ(cloud->Snapshot().dump(), R"({"x":{"y":2}})");
}

TEST_F(LocalCloudTest, PathsThatCouldLeaveTheTreeAreRefusedAndWriteNothing) {
    // The last entry gives its length because a plain C string would end at the zero byte and
    // become the valid path "a".
    const std::vector<std::string> bad = {"",   "/",      "a/",  "/a",   "a//b",
                                          "..", "a/../b", "./a", "a/\n", std::string("a\0b", 3)};
    for (const std::string& path : bad) {
        EXPECT_FALSE(IsValidCloudPath(path)) << path;
    }
    for (const char* path : {"uc_users", "uc_logins/abc/-Nx1_z", "a.b/c d", "é/ü"}) {
        EXPECT_TRUE(IsValidCloudPath(path)) << path;
    }

    auto cloud = Open();
    std::vector<bool> outcomes;
    auto record = [&](bool ok, const std::string&) { outcomes.push_back(ok); };
    // Refused writes still call their completion, with false, so four calls must yield four
    // outcomes in call order.
    cloud->Set("a/../b", 1, record);
    cloud->Update("ok", {{"fine", 1}, {"../escape", 2}}, record);
    cloud->SetRawJson("ok", "{not json", record);
    cloud->Set("ok/good", 3, record);
    // With no callback to report through, a refused path gives an empty key.
    EXPECT_EQ(cloud->NewChildKey("a/.."), "");
    std::optional<CloudReadResult> read;
    cloud->ReadOnce("..", [&](const CloudReadResult& result) { read = result; });
    Settle(*cloud);
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false, true}));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Ok);
    EXPECT_EQ(cloud->Snapshot().dump(), R"({"ok":{"good":3}})")
        << "a refused update writes none of its children";
}

TEST_F(LocalCloudTest, AnonymousUserIsStablePerDataFolder) {
    std::string first;
    {
        auto cloud = Open();
        EXPECT_FALSE(cloud->CurrentUser());
        std::vector<std::string> heard;
        // The listener first hears the signed-out state, recorded as "none", and then the new
        // user.
        cloud->SetAuthStateListener([&](const std::optional<CloudUser>& user) {
            heard.push_back(user ? user->UserId : "none");
        });
        first = SignIn(*cloud);
        EXPECT_EQ(first.size(), 28u);
        EXPECT_EQ(heard, (std::vector<std::string>{"none", first}));
        ASSERT_TRUE(cloud->CurrentUser());
        EXPECT_EQ(cloud->CurrentUser()->UserId, first);
        EXPECT_EQ(SignIn(*cloud), first);
    }
    auto reopened = Open();
    EXPECT_FALSE(reopened->CurrentUser()) << "each start signs in again";
    // The id comes back from the data folder, although the reopened store has no current user
    // until it signs in.
    EXPECT_EQ(SignIn(*reopened), first);

    test::TempFolder elsewhere;
    LocalCloud other(elsewhere.Path(), queue);
    EXPECT_NE(SignIn(other), first);
}

TEST_F(LocalCloudTest, ChildKeysAreUniqueAndSortByCreationTime) {
    auto cloud = Open();
    std::vector<std::string> keys;
    // All 300 keys see the same time, so their order and uniqueness cannot come from the clock
    // alone.
    for (int i = 0; i < 300; ++i) {
        keys.push_back(cloud->NewChildKey("uc_logins/u"));  // all within one millisecond
    }
    nowMs += 1;
    keys.push_back(cloud->NewChildKey("uc_logins/u"));
    // The clock now reads 999 ms before the start of the test, yet the new key must sort after all
    // 301 existing ones.
    nowMs -= 1000;  // a clock set back must not sort new keys before old ones
    keys.push_back(cloud->NewChildKey("uc_logins/u"));
    nowMs += 86400000;
    keys.push_back(cloud->NewChildKey("uc_logins/u"));

    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // is_sorted accepts equal neighbours, so the set is what proves that no key repeats.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const auto& key : keys) {
        ASSERT_EQ(key.size(), 20u);
        EXPECT_TRUE(IsValidCloudPath("uc_logins/u/" + key)) << key;
    }
}

TEST_F(LocalCloudTest, UnreadableStoreIsKeptAsideAndTheStoreStartsEmpty) {
    // The temporary stream closes at the end of this statement, so the broken file is complete
    // before Open reads it.
    std::ofstream(dir / "cloud.json") << "{\"database\": [truncated";
    auto cloud = Open();
    EXPECT_EQ(cloud->Snapshot().dump(), "{}");
    cloud->Set("a", 1);
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // rfind with position 0 is a prefix test; only the start of the name is fixed.
        if (entry.path().filename().string().rfind("cloud.json.bad-", 0) == 0) {
            keptAside = test::ReadText(entry.path()) == "{\"database\": [truncated";
        }
    }
    EXPECT_TRUE(keptAside);
    EXPECT_TRUE(cloud->Flush());
    // The first store is still open here, so the Flush above is what puts its write on disk.
    EXPECT_EQ(Open()->Snapshot().dump(), R"({"a":1})");
}

TEST_F(LocalCloudTest, WritesFromSeveralThreadsAreAllKept) {
    auto cloud = Open();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cloud, t] {
            for (int i = 0; i < 25; ++i) {
                // The 100 paths are all different, but each thread's 25 share a parent, so a lost
                // update would show as a count below 25.
                cloud->Set("t" + std::to_string(t) + "/" + std::to_string(i), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(cloud->Flush());
    const Json stored = Open()->Snapshot();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(stored["t" + std::to_string(t)].size(), 25u);
    }
}

}  // namespace
}  // namespace lp
