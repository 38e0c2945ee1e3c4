// The service object over the local stand-ins: the start order with the language's credentials
// (which reach the services and nothing else), the event dispatch with its identity fields and
// the cloud's renaming, a failed cloud check, push tokens and the social SDK's overlay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/LocalServiceSdks.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/PreferenceStore.h"
#include "platform/SimulatedAds.h"
#include "services/SdkManager.h"
#include "support/TempFolder.h"

namespace lp::test {
namespace {

// Drives one SdkManager over local services that write their calls to files under dir. Make builds
// the services and the manager, Frame delivers queued callbacks, and Events and ReadLines read
// back what arrived.
class SdkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        prefs = PreferenceStore::Open(dir / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
        // Every log line is kept so that tests can search them for keys and tokens that must not
        // be there.
        previousSink =
            SetLogSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // The manager goes first, while the services and the vectors its callbacks write to are
        // still alive. Several of those members are declared after sdk and would otherwise be
        // destroyed before it.
        sdk.reset();
        SetLogSink(previousSink);
    }

    // The service object as the program makes it; `cloud` answers the start check.
    SdkManager& Make(bool cloudAvailable = true, std::string adKey = "ad-key-1") {
        // The cloud suite takes the log owned by sdks, so sdks has to be built first. That shared
        // log is what lets one file show the order of calls across services.
        sdks = std::make_unique<LocalServiceSdks>(dir, queue);
        cloud = std::make_unique<LocalCloudSuite>(dir, queue, sdks->log, cloudAvailable);
        ads = std::make_unique<SimulatedAdNetwork>(dir, queue);
        LocalDeviceSettings deviceSettings;
        deviceSettings.DataDir = dir;
        deviceSettings.LanguageName = "English";
        device = std::make_unique<LocalDevice>(deviceSettings);
        SdkServices services;
        services.Ads = ads.get();
        services.Social = &sdks->social;
        services.Attribution = &sdks->attribution;
        services.Analytics = &sdks->analytics;
        services.Cloud = cloud.get();
        services.Prefs = prefs.get();
        services.Device = device.get();
        services.SetTimeScale = [this](float scale) { timeScales.push_back(scale); };
        // The key is captured by value because the callback outlives this call. The four texts all
        // differ, so a log search can tell which one leaked.
        services.Credentials = [adKey] {
            return ServiceCredentials{adKey, "analytics-key-2", "app-id-3", "attribution-key-4"};
        };
        // Counts sign-ins instead of doing one; tests use it to see whether the cloud's start led
        // to a sign-in.
        services.SignIn = [this] { ++signIns; };
        sdk = std::make_unique<SdkManager>(services);
        return *sdk;
    }
    // The frame's queue, as the loop drains it.
    void Frame() { queue.Drain(); }

    // Reads one service's events in the order they were logged. A service that has received
    // nothing may have no file, and that gives an empty list rather than a failure.
    std::vector<Json> Events(const std::string& service) const {
        std::vector<Json> events;
        const auto file = dir / "analytics" / (service + ".jsonl");
        if (std::filesystem::exists(file)) {
            for (const std::string& line : ReadLines(file)) {
                events.push_back(Json::parse(line));
            }
        }
        return events;
    }

    TempFolder folder{"lpsdk"};
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path dir = folder.Path();
    MainThreadQueue queue;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<LocalServiceSdks> sdks;
    std::unique_ptr<LocalCloudSuite> cloud;
    std::unique_ptr<SimulatedAdNetwork> ads;
    std::unique_ptr<LocalDevice> device;
    std::unique_ptr<SdkManager> sdk;
    std::vector<float> timeScales;
    std::vector<std::string> logLines;
    LogSink previousSink;
    int signIns = 0;
};

TEST_F(SdkManagerTest, StartsTheServicesInTheirOrder) {
    SdkManager& manager = Make();
    Frame();  // the social SDK is up
    manager.InitSdk(true);
    Frame();  // the cloud check answers
    Frame();
    // The whole log is compared, so an extra, missing or swapped call fails the test. The two
    // adjacent literals in the analytics entry join into a single line.
    EXPECT_EQ(
        ReadLines(dir / "services.log"),
        (std::vector<std::string>{
            "social init", "social activate", "attribution debug on", "attribution init",
            "attribution app-id", "attribution conversion-data StartUp",
            "analytics start crash on logging on level verbose "
            "messaging on",
            "analytics location on", "cloud check", "cloud analytics on", "push permission"}));
    EXPECT_TRUE(device->RunInBackground());
    EXPECT_TRUE(manager.IsCloudRunning());
    EXPECT_EQ(signIns, 1);
    // Every ad unit started; with the ads removed for this run no banner is asked for.
    for (const AdUnit unit :
         {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Offerwall, AdUnit::Banner}) {
        // Being initialised and having an ad loaded are separate: the banner unit is started here,
        // yet the ad log below holds no banner load.
        EXPECT_TRUE(ads->IsInitialised(unit));
    }
    const std::vector<std::string> adLines = ReadLines(dir / "ads.log");
    EXPECT_EQ(std::count(adLines.begin(), adLines.end(), "banner load bottom banner"), 0);
    EXPECT_EQ(std::count(adLines.begin(), adLines.end(), "interstitial load"), 1);
    // The opposite argument makes no difference, as the second call is ignored and the sign-in
    // count stays at 1.
    manager.InitSdk(false);  // only once
    EXPECT_EQ(signIns, 1);
    for (const std::string& line : logLines) {
        for (const char* secret :
             {"ad-key-1", "analytics-key-2", "app-id-3", "attribution-key-4"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(SdkManagerTest, EmptyAdKeyStartsEverythingButAds) {
    SdkManager& manager = Make(true, "");
    manager.InitSdk(false);
    Frame();
    EXPECT_TRUE(manager.IsCloudRunning());
    EXPECT_FALSE(manager.IsAdsReady());
    EXPECT_FALSE(ads->IsInitialised(AdUnit::RewardedVideo));
    // Each show call reports false instead of failing, so a caller can tell that no ad will
    // appear.
    EXPECT_FALSE(manager.ShowAdBanner());
    EXPECT_FALSE(manager.ShowAdInterstitial({}, "chaping"));
    EXPECT_FALSE(manager.ShowAdRewardVideo("freecoins", {}, {}));
}

TEST_F(SdkManagerTest, EventsReachEachServiceWithIdentityAndTheCloudRenaming) {
    SdkManager& manager = Make();
    // Before the social SDK is up and before the cloud runs: those two miss it.
    manager.LogEvent("login:open", "levelId", int64_t{1});
    Frame();
    manager.InitSdk(false);
    Frame();
    manager.LogEvent("level:word:right", AnalyticsFields{{"levelId", int64_t{3}}});
    // Set between two events, so the earlier one must lack the id and the later one must carry it.
    manager.uid = "user-9";
    manager.LogEvent("theme:click:close");

    const std::string afid = sdks->attribution.InstallationId();
    ASSERT_FALSE(afid.empty());
    const std::vector<Json> social = Events("social");
    const std::vector<Json> second = Events("analytics");
    const std::vector<Json> attribution = Events("attribution");
    const std::vector<Json> cloudEvents = Events("cloud");
    // Three events were logged. The social SDK and the cloud missed the first, so their index 0 is
    // the second event, which is index 1 for analytics and attribution.
    ASSERT_EQ(social.size(), 2u);
    ASSERT_EQ(second.size(), 3u);
    ASSERT_EQ(attribution.size(), 3u);
    ASSERT_EQ(cloudEvents.size(), 2u);
    // The whole object is compared, so no other field may be added. The number 1 arrives as the
    // text "1", and afid is joined on although the caller never passed it.
    EXPECT_EQ(second[0], Json::parse(R"({"name":"login:open","fields":{"levelId":"1","afid":")" +
                                     afid + R"("}})"));
    EXPECT_EQ(second, attribution);
    // The social SDK keeps the values as they are; the text services get their text form.
    EXPECT_EQ(social[0]["name"], "level:word:right");
    EXPECT_EQ(social[0]["fields"]["levelId"], 3);
    EXPECT_EQ(second[1]["fields"]["levelId"], "3");
    // Only the cloud's event name changes, each colon becoming an underscore; the next check shows
    // that its fields match those of the analytics service.
    EXPECT_EQ(cloudEvents[0]["name"], "level_word_right");
    EXPECT_EQ(cloudEvents[0]["fields"], second[1]["fields"]);
    // No "uid" until one is known, then on every service.
    EXPECT_FALSE(second[1]["fields"].contains("uid"));
    EXPECT_EQ(cloudEvents[1], Json::parse(R"({"name":"theme_click_close","fields":{"uid":"user-9",)"
                                          R"("afid":")" +
                                          afid + R"("}})"));
    EXPECT_EQ(social[1]["fields"]["uid"], "user-9");
}

TEST_F(SdkManagerTest, StoredUserIdIsKnownFromTheStart) {
    // Must come before Make, because the manager picks up the stored id when it is constructed;
    // InitSdk is never called here.
    prefs->SetString(SdkManager::UserIdKey, "stored-user");
    SdkManager& manager = Make();
    EXPECT_EQ(manager.uid, "stored-user");
    manager.LogEvent("login:open");
    EXPECT_EQ(Events("analytics").at(0)["fields"]["uid"], "stored-user");
}

TEST_F(SdkManagerTest, FailedCloudCheckLeavesTheCloudOffAndTheRestOn) {
    SdkManager& manager = Make(false);
    manager.InitSdk(false);
    Frame();
    // The cloud check has already failed, so this token must not reach the manager; fcmToken is
    // checked to be empty below.
    cloud->DeliverToken("never-seen");
    Frame();
    manager.LogEvent("level:open");
    EXPECT_FALSE(manager.IsCloudRunning());
    // Sign-in depends on a running cloud, so a failed check means none, while ads and analytics
    // carry on.
    EXPECT_EQ(signIns, 0);
    EXPECT_TRUE(Events("cloud").empty());
    EXPECT_EQ(Events("analytics").size(), 1u);
    EXPECT_TRUE(manager.fcmToken.empty());
    EXPECT_TRUE(manager.IsAdsReady());
}

TEST_F(SdkManagerTest, PushTokenIsStoredAtOnceWhetherEarlyOrLate) {
    SdkManager& manager = Make();
    cloud->DeliverToken("early-token");  // before the cloud runs: waits for the subscription
    manager.InitSdk(false);
    Frame();
    Frame();
    EXPECT_EQ(manager.fcmToken, "early-token");
    EXPECT_EQ(prefs->GetString(SdkManager::TokenKey), "early-token");
    cloud->DeliverToken("late-token");  // a new token long after the start
    Frame();
    EXPECT_EQ(prefs->GetString(SdkManager::TokenKey), "late-token");
    // The last argument is the message's data, and the pair k and v should appear in the log
    // beside the title.
    cloud->DeliverMessage(PushMessage{"Title", "Body", "news", "sender", "", {{"k", "v"}}});
    Frame();
    for (const std::string& line : logLines) {
        // Both tokens end in "-token", so this one search covers the early and the late one.
        EXPECT_EQ(line.find("-token"), std::string::npos) << line;
    }
    // Title and data pair must be on the same log line, the values in quotes.
    EXPECT_NE(std::find_if(logLines.begin(), logLines.end(),
                           [](const std::string& line) {
                               return line.find("\"Title\"") != std::string::npos &&
                                      line.find("k=\"v\"") != std::string::npos;
                           }),
              logLines.end());
}

TEST_F(SdkManagerTest, SocialOverlayStopsGameTime) {
    Make();
    // Brings the social SDK up before its overlay is shown or hidden.
    Frame();
    sdks->social.SetGameShown(false);
    Frame();
    sdks->social.SetGameShown(true);
    Frame();
    // Hiding the game sets the time scale to 0 and showing it again sets it to 1, with exactly one
    // call for each change.
    EXPECT_EQ(timeScales, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(SdkManagerTest, CallbacksQueuedForAGoneManagerDoNothing) {
    Make();
    sdks->social.SetGameShown(false);
    // No frame has run since Make, so the callbacks are still queued when the manager is
    // destroyed. Draining them must not touch it; timeScales belongs to the fixture and would show
    // a call that got through.
    sdk.reset();
    Frame();
    EXPECT_TRUE(timeScales.empty());
}

}  // namespace
}  // namespace lp::test
