#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Analytics.h"

namespace lp {

// Event values as text, in the order given (the form the text-only services take).
using AnalyticsTextMap = std::vector<std::pair<std::string, std::string>>;

// The social SDK: its start, app activation, the overlay that can hide the game, and its app-event
// log. Callbacks run on the main thread. Credentials never pass through here.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the SDK. initComplete runs once it is up (IsInitialized() then tells whether it
    // succeeded); onVisibility(false) when the SDK covers the game, (true) when it shows it again.
    virtual void Init(std::function<void()> initComplete,
                      std::function<void(bool gameShown)> onVisibility) = 0;
    virtual void ActivateApp() = 0;
    // valueToSum: the amount the service adds up for this event, if any.
    virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                             const AnalyticsFields& fields) = 0;
};

// The attribution SDK: the install's attribution id and its event tracking.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void SetDebugLogging(bool on) = 0;
    // The key is a secret of the build: implementations never write it anywhere.
    virtual void Init(std::string_view key) = 0;
    virtual void SetAppId(std::string_view appId) = 0;
    // Asks for the install's conversion data, delivered to the named receiver.
    virtual void RequestConversionData(std::string_view receiver) = 0;
    // This installation's id; the same for the data folder from run to run.
    virtual std::string InstallationId() const = 0;
    virtual void TrackEvent(std::string_view name, const AnalyticsTextMap& values) = 0;
};

enum class AnalyticsLogLevel { Verbose, Debug, Info, Warning, Error };

struct AnalyticsServiceOptions {
    bool CrashReporting = false;
    bool Logging = false;
    AnalyticsLogLevel LogLevel = AnalyticsLogLevel::Warning;
    bool Messaging = false;
};

// The second analytics service.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Builds the service with the options and the key (a secret: never written anywhere).
    virtual void Start(const AnalyticsServiceOptions& options, std::string_view key) = 0;
    virtual void SetReportLocation(bool on) = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsTextMap& values) = 0;
};

// A push message as the cloud suite delivers it.
struct PushMessage {
    std::string Title;
    std::string Body;
    std::string ChannelId;
    std::string From;
    std::string Link;
    AnalyticsTextMap Data;
};

// The cloud suite's start check, its analytics and its push messaging (sign-in and the database
// are CloudService). Every callback runs on the main thread.
class CloudSuite {
public:
    virtual ~CloudSuite() = default;

    // Checks (and repairs where it can) what the suite needs on this device; done(true) when it
    // can run.
    virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
    virtual void SetAnalyticsCollection(bool on) = 0;
    virtual void LogAnalyticsEvent(std::string_view name, const AnalyticsTextMap& parameters) = 0;
    virtual void SetTokenReceived(std::function<void(const std::string& token)> received) = 0;
    virtual void SetMessageReceived(std::function<void(const PushMessage& message)> received) = 0;
    virtual void RequestPushPermission(std::function<void(bool granted)> answered) = 0;
};

}  // namespace lp
