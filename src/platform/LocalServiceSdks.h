#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonLinesAnalytics.h"
#include "platform/MainThreadQueue.h"
#include "platform/ServiceSdks.h"

namespace lp {

// <data>/services.log: what the local service stand-ins were asked to do, one call a line
// ("attribution init"), so a run's start order can be read back. Never a credential's value.
class ServiceCallLog {
public:
    explicit ServiceCallLog(const std::filesystem::path& dataDir);
    void Record(std::string_view line);

private:
    std::mutex mutex;
    std::ofstream file;
};

// The social SDK of this build: it is up one frame after Init; its app events go to
// analytics/social.jsonl with their values as given.
class LocalSocialSdk final : public SocialSdk {
public:
    LocalSocialSdk(const std::filesystem::path& dataDir, MainThreadQueue& queue,
                   ServiceCallLog& log);

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> initComplete,
              std::function<void(bool gameShown)> onVisibility) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                     const AnalyticsFields& fields) override;

    // The SDK's overlay covers the game (false) or goes away (true); reported on the main thread.
    void SetGameShown(bool shown);

private:
    MainThreadQueue& queue;
    ServiceCallLog& log;
    JsonLinesAnalytics sink;
    bool initialized = false;
    std::function<void(bool)> visibility;
};

// The attribution SDK of this build: the installation id is kept in <data>/attribution-id;
// tracked events go to analytics/attribution.jsonl.
class LocalAttributionSdk final : public AttributionSdk {
public:
    LocalAttributionSdk(const std::filesystem::path& dataDir, ServiceCallLog& log);

    void SetDebugLogging(bool on) override;
    void Init(std::string_view key) override;
    void SetAppId(std::string_view appId) override;
    void RequestConversionData(std::string_view receiver) override;
    std::string InstallationId() const override { return installationId; }
    void TrackEvent(std::string_view name, const AnalyticsTextMap& values) override;

private:
    ServiceCallLog& log;
    JsonLinesAnalytics sink;
    std::string installationId;
};

// The second analytics service of this build: events go to analytics/analytics.jsonl.
class LocalAnalyticsService final : public AnalyticsService {
public:
    LocalAnalyticsService(const std::filesystem::path& dataDir, ServiceCallLog& log);

    void Start(const AnalyticsServiceOptions& options, std::string_view key) override;
    void SetReportLocation(bool on) override;
    void LogEvent(std::string_view name, const AnalyticsTextMap& values) override;

private:
    ServiceCallLog& log;
    JsonLinesAnalytics sink;
};

// The cloud suite's start check, analytics and push messaging of this build. The check answers
// `available` on the next frame; analytics events go to analytics/cloud.jsonl while collection is
// on; push tokens and messages come only from DeliverToken and DeliverMessage (the automation).
class LocalCloudSuite final : public CloudSuite {
public:
    LocalCloudSuite(const std::filesystem::path& dataDir, MainThreadQueue& queue,
                    ServiceCallLog& log, bool available = true);

    void CheckDependencies(std::function<void(bool available)> done) override;
    void SetAnalyticsCollection(bool on) override;
    void LogAnalyticsEvent(std::string_view name, const AnalyticsTextMap& parameters) override;
    void SetTokenReceived(std::function<void(const std::string& token)> received) override;
    void SetMessageReceived(std::function<void(const PushMessage& message)> received) override;
    void RequestPushPermission(std::function<void(bool granted)> answered) override;

    // A token or a message for this device, reported on the main thread. A token that comes
    // before anyone listens waits for the subscription, as on a device.
    void DeliverToken(std::string token);
    void DeliverMessage(PushMessage message);

private:
    MainThreadQueue& queue;
    ServiceCallLog& log;
    JsonLinesAnalytics sink;
    bool available;
    bool collecting = false;
    std::function<void(const std::string&)> tokenReceived;
    std::function<void(const PushMessage&)> messageReceived;
    std::optional<std::string> pendingToken;
};

// The local stand-ins of every service above, for one data folder.
struct LocalServiceSdks {
    LocalServiceSdks(const std::filesystem::path& dataDir, MainThreadQueue& queue)
        : log(dataDir),
          social(dataDir, queue, log),
          attribution(dataDir, log),
          analytics(dataDir, log),
          cloud(dataDir, queue, log) {}

    ServiceCallLog log;
    LocalSocialSdk social;
    LocalAttributionSdk attribution;
    LocalAnalyticsService analytics;
    LocalCloudSuite cloud;
};

}  // namespace lp
