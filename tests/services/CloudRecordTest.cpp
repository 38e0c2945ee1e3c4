/*
 * Runs CloudRecord against a LocalCloud kept in a temporary folder and checks what ends up in the
 * cloud's tables. A test opens a cloud, calls Start to sign in, and reads a Snapshot; opening a
 * new cloud on the same folder plays the part of a later start. The clock is the fixture's nowMs,
 * so the stored times are exact. Replies need Settle before they can be seen, because they pass
 * through the queue that the test drains by hand.
 */
#include "services/CloudRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Languages.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Device.h"
#include "platform/LocalCloud.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

// Keeps each event with its fields in arrival order, so a test can check both the count and the
// contents.
class RecordingDispatch final : public AnalyticsDispatch {
public:
    void LogEvent(std::string_view name, AnalyticsFields fields) override {
        events.emplace_back(std::string(name), std::move(fields));
    }
    std::vector<std::pair<std::string, AnalyticsFields>> events;
};

TEST(CloudTimeStamp, RoundsToTheNearestSecondHalvesToEven) {
    // Ties go to the even second: 2500 ms lies between 2 and 3 and gives 2, while 3500 gives 4.
    // Negative times follow the same rule, so -1500 and -2500 both give -2. One millisecond off
    // the tie decides it: 2499 gives 2 and 2501 gives 3.
    const std::pair<int64_t, int64_t> cases[] = {
        {1500, 2},
        {2500, 2},
        {3500, 4},
        {2499, 2},
        {2501, 3},
        {500, 0},
        {999, 1},
        {0, 0},
        {-1500, -2},
        {-2500, -2},
        {1798206337400, 1798206337},
    };
    for (const auto& [ms, seconds] : cases) {
        EXPECT_EQ(RoundedTimeStamp(ms), seconds) << ms << " ms";
    }
}

// One installation: its data folder (the store, the local cloud) kept across "starts".
class CloudRecordTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    MainThreadQueue queue;
    std::string error;
    // Members are initialised in declaration order, so dir and error must stay above this line,
    // which uses both.
    std::unique_ptr<PreferenceStore> prefs = PreferenceStore::Open(dir / "prefs.sqlite3", error);
    LocalDevice device{LocalDeviceSettings{dir.Path(), "French", false, {720, 1280}, "phone"}};
    Country english = [] {
        Country country;
        country.ID = 4;
        country.LocalName = "English";
        country.EnglishName = "English";
        return country;
    }();
    RecordingDispatch analytics;
    int64_t nowMs = 1700000000400;
    // Silences the log for the length of a test; the destructor puts the former sink back, since
    // the sink outlives the fixture.
    LogSink previousSink = SetLogSink([](LogLevel, std::string_view) {});

    ~CloudRecordTest() override { SetLogSink(previousSink); }

    // Signs in and waits for the replies before returning. The running flag is set before Login
    // because it decides whether anything is sent. The callbacks read the fixture's members
    // through this, so the record must not outlive the fixture.
    std::unique_ptr<CloudRecord> Start(CloudService& cloud, bool running = true) {
        CloudRecordServices services;
        services.Cloud = &cloud;
        services.Prefs = prefs.get();
        services.Device = &device;
        services.Analytics = &analytics;
        services.CurrentCountry = [this] { return &english; };
        services.Afid = [] { return std::string("af-1"); };
        services.NowMs = [this] { return nowMs; };
        auto record = std::make_unique<CloudRecord>(std::move(services));
        record->SetRunning(running);
        record->Login();
        Settle(cloud);
        return record;
    }

    std::unique_ptr<LocalCloud> OpenCloud() {
        return std::make_unique<LocalCloud>(dir.Path(), queue, [this] { return nowMs; });
    }

    void Settle(CloudService& cloud) {
        // One round may not be enough, since a reply handled in Drain can make a new request that
        // needs another Flush. The cast holds only for a LocalCloud, which is what OpenCloud
        // returns.
        for (int i = 0; i < 8; ++i) {
            static_cast<LocalCloud&>(cloud).Flush();
            queue.Drain();
        }
    }
};

TEST_F(CloudRecordTest, FirstStartCreatesTheRecordOneLoginAndTheLoginEvent) {
    auto cloud = OpenCloud();
    auto record = Start(*cloud);
    const std::string uid = record->Uid();
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(prefs->GetString(CloudRecord::UserIdKey), uid);

    const Json database = cloud->Snapshot();
    const Json& user = database["uc_users"][uid];
    const std::vector<std::string> fields = {"regTime",  "lastLoginTime", "token",
                                             "afid",     "coin1001",      "prop2001",
                                             "prop2002", "prop2003",      "prop2004"};
    std::vector<std::string> got;
    for (const auto& [key, value] : user.items()) {
        got.push_back(key);
    }
    // Compares the order of the fields as well as their names. The token field is there even
    // though no token has been stored yet.
    EXPECT_EQ(got, fields);
    // The clock stands at 1700000000400 ms, and the spare 400 ms round down.
    EXPECT_EQ(user["regTime"], 1700000000);
    EXPECT_EQ(user["lastLoginTime"], user["regTime"]);
    EXPECT_EQ(user["afid"], "af-1");

    ASSERT_EQ(database["uc_logins"][uid].size(), 1u);
    const Json& login = database["uc_logins"][uid].begin().value();
    EXPECT_EQ(login["uid"], uid);
    EXPECT_EQ(login["loginTime"], 1700000000);
    EXPECT_EQ(login["androidID"], "unknown");  // the desktop has no secure id
    EXPECT_EQ(login["country"], "French");
    EXPECT_EQ(login["deviceLanguage"], "French");
    EXPECT_EQ(login["countryID"], 4);
    EXPECT_EQ(login.size(), 17u);

    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].first, "login");
    const AnalyticsValue* eventUid = analytics.events[0].second.Find("uid");
    ASSERT_NE(eventUid, nullptr);
    EXPECT_EQ(AnalyticsValueText(*eventUid), uid);
}

TEST_F(CloudRecordTest, LaterStartsMoveLastLoginAppendALoginAndFillAMissingToken) {
    std::string uid;
    {
        // The block closes this cloud before the next one opens, so what the second start finds
        // must come from the folder.
        auto cloud = OpenCloud();
        uid = Start(*cloud)->Uid();
    }
    // One day later: 1700000000400 + 86400000 = 1700086400400 ms, which is stored as 1700086400.
    nowMs += 86400 * 1000;
    prefs->SetString(CloudRecord::TokenKey, "token-1");
    {
        auto cloud = OpenCloud();
        Start(*cloud);
        const Json database = cloud->Snapshot();
        EXPECT_EQ(database["uc_users"][uid]["regTime"], 1700000000);
        EXPECT_EQ(database["uc_users"][uid]["lastLoginTime"], 1700086400);
        EXPECT_EQ(database["uc_users"][uid]["token"], "token-1");
        EXPECT_EQ(database["uc_logins"][uid].size(), 2u);
    }
    // A record that has a token keeps it.
    prefs->SetString(CloudRecord::TokenKey, "token-2");
    auto cloud = OpenCloud();
    Start(*cloud);
    EXPECT_EQ(cloud->Snapshot()["uc_users"][uid]["token"], "token-1");
    EXPECT_EQ(cloud->Snapshot()["uc_logins"][uid].size(), 3u);
}

TEST_F(CloudRecordTest, MirroredValuesGoOnlyWhileRunningAndOnceTheUserIsKnown) {
    auto cloud = OpenCloud();
    {
        auto stopped = Start(*cloud, false);
        // Login was called on this record too, so the empty snapshot below shows that neither the
        // sign-in nor the value got through.
        stopped->SavePlayerData("gamecoinnum", 70);
        Settle(*cloud);
        EXPECT_TRUE(cloud->Snapshot().empty()) << "a cloud that is not running gets nothing";
        EXPECT_TRUE(stopped->Uid().empty());
    }
    CloudRecordServices services;
    services.Cloud = cloud.get();
    services.Prefs = prefs.get();
    // Built without Start, so Login is never called: it is running but has no user.
    CloudRecord early(std::move(services));
    early.SetRunning(true);
    early.SavePlayerData("gamecoinnum", 80);  // before any sign-in: no user id yet
    Settle(*cloud);
    EXPECT_TRUE(cloud->Snapshot().empty());

    auto record = Start(*cloud);
    record->SavePlayerData("Englishcurrentgamelevelnum", 3);
    Settle(*cloud);
    const Json user = cloud->Snapshot()["uc_users"][record->Uid()];
    EXPECT_EQ(user["Englishcurrentgamelevelnum"], 3);
    // Neither 70 nor 80 turns up after a later sign-in: values saved too early are dropped, not
    // kept for later.
    EXPECT_FALSE(user.contains("gamecoinnum"));
    // Reading gives empty text even for a value that has just been saved and is in the cloud.
    EXPECT_EQ(record->GetPlayerData("Englishcurrentgamelevelnum"), "");
}

}  // namespace
}  // namespace lp
