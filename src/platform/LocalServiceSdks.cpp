/*
 * Stands in for outside services: setup calls are noted as text lines in a shared ServiceCallLog,
 * events go to the JSON lines sink of each class, and answers come back through the main thread
 * queue, not inside the call that asked for them. Most posted actions carry copies of what they
 * need; the one from the social Init also uses its object, which has to live until the queue runs
 * it.
 */
#include "platform/LocalServiceSdks.h"

#include <utility>

#include "platform/Device.h"
#include "platform/Log.h"

namespace lp {

namespace {

AnalyticsFields TextFields(const AnalyticsTextMap& values) {
    AnalyticsFields fields;
    for (const auto& [key, value] : values) {
        fields.Set(key, value);
    }
    return fields;
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

const char* LevelName(AnalyticsLogLevel level) {
    switch (level) {
        case AnalyticsLogLevel::Verbose:
            return "verbose";
        case AnalyticsLogLevel::Debug:
            return "debug";
        case AnalyticsLogLevel::Info:
            return "info";
        case AnalyticsLogLevel::Warning:
            return "warning";
        case AnalyticsLogLevel::Error:
            return "error";
    }
    return "unknown";
}

}  // namespace

ServiceCallLog::ServiceCallLog(const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) {
        // Append mode keeps the lines of earlier runs. With an empty folder path the file stays
        // closed and Record does nothing.
        file.open(dataDir / "services.log", std::ios::app | std::ios::binary);
    }
}

void ServiceCallLog::Record(std::string_view line) {
    std::lock_guard lock(mutex);
    if (file.is_open()) {
        file << line << '\n';
        // Flushed line by line, so the lines before a crash are in the file.
        file.flush();
    }
}

LocalSocialSdk::LocalSocialSdk(const std::filesystem::path& dataDir, MainThreadQueue& queue,
                               ServiceCallLog& log)
    : queue(queue), log(log), sink("social", dataDir) {}

void LocalSocialSdk::Init(std::function<void()> initComplete,
                          std::function<void(bool gameShown)> onVisibility) {
    log.Record("social init");
    visibility = std::move(onVisibility);
    queue.Post([this, done = std::move(initComplete)] {
        // Set before the callback runs, so IsInitialized is already true inside it; it is set even
        // when no callback was given.
        initialized = true;
        if (done) {
            done();
        }
    });
}

void LocalSocialSdk::ActivateApp() {
    log.Record("social activate");
}

// The value to sum is left unnamed and dropped; only the name and the fields reach the sink.
void LocalSocialSdk::LogAppEvent(std::string_view name, std::optional<double>,
                                 const AnalyticsFields& fields) {
    sink.LogEvent(name, fields);
}

void LocalSocialSdk::SetGameShown(bool shown) {
    log.Record(shown ? "social show-game" : "social hide-game");
    if (visibility) {
        // The action holds its own copy of the callback, so a later Init cannot change who hears
        // this.
        queue.Post([action = visibility, shown] { action(shown); });
    }
}

LocalAttributionSdk::LocalAttributionSdk(const std::filesystem::path& dataDir, ServiceCallLog& log)
    : log(log),
      sink("attribution", dataDir),
      installationId(LoadOrCreateStoredId(dataDir, "attribution-id")) {}

void LocalAttributionSdk::SetDebugLogging(bool on) {
    log.Record(std::string("attribution debug ") + OnOff(on));
}

void LocalAttributionSdk::Init(std::string_view key) {
    // Notes only whether a key was given, so the key itself stays out of the log.
    log.Record(key.empty() ? "attribution init without key" : "attribution init");
}

void LocalAttributionSdk::SetAppId(std::string_view appId) {
    log.Record(appId.empty() ? "attribution app-id empty" : "attribution app-id");
}

void LocalAttributionSdk::RequestConversionData(std::string_view receiver) {
    log.Record("attribution conversion-data " + std::string(receiver));
}

void LocalAttributionSdk::TrackEvent(std::string_view name, const AnalyticsTextMap& values) {
    sink.LogEvent(name, TextFields(values));
}

LocalAnalyticsService::LocalAnalyticsService(const std::filesystem::path& dataDir,
                                             ServiceCallLog& log)
    : log(log), sink("analytics", dataDir) {}

void LocalAnalyticsService::Start(const AnalyticsServiceOptions& options, std::string_view key) {
    // A typical line is "analytics start crash on logging off level info messaging on", with "
    // without key" at the end when the key is empty.
    log.Record(std::string("analytics start crash ") + OnOff(options.CrashReporting) + " logging " +
               OnOff(options.Logging) + " level " + LevelName(options.LogLevel) + " messaging " +
               OnOff(options.Messaging) + (key.empty() ? " without key" : ""));
}

void LocalAnalyticsService::SetReportLocation(bool on) {
    log.Record(std::string("analytics location ") + OnOff(on));
}

void LocalAnalyticsService::LogEvent(std::string_view name, const AnalyticsTextMap& values) {
    sink.LogEvent(name, TextFields(values));
}

LocalCloudSuite::LocalCloudSuite(const std::filesystem::path& dataDir, MainThreadQueue& queue,
                                 ServiceCallLog& log, bool available)
    : queue(queue), log(log), sink("cloud", dataDir), available(available) {}

void LocalCloudSuite::CheckDependencies(std::function<void(bool available)> done) {
    log.Record("cloud check");
    if (done) {
        queue.Post([done = std::move(done), ok = available] { done(ok); });
    }
}

void LocalCloudSuite::SetAnalyticsCollection(bool on) {
    log.Record(std::string("cloud analytics ") + OnOff(on));
    collecting = on;
}

void LocalCloudSuite::LogAnalyticsEvent(std::string_view name, const AnalyticsTextMap& parameters) {
    // Collection starts off, and events logged before it is turned on are dropped, not held back.
    if (collecting) {
        sink.LogEvent(name, TextFields(parameters));
    }
}

void LocalCloudSuite::SetTokenReceived(std::function<void(const std::string& token)> received) {
    tokenReceived = std::move(received);
    if (tokenReceived && pendingToken) {
        // The listener is stored first, since DeliverToken would otherwise put the token back to
        // waiting. The exchange empties pendingToken, so a later listener does not get the same
        // token again.
        DeliverToken(*std::exchange(pendingToken, std::nullopt));
    }
}

void LocalCloudSuite::SetMessageReceived(std::function<void(const PushMessage& message)> received) {
    messageReceived = std::move(received);
}

void LocalCloudSuite::RequestPushPermission(std::function<void(bool granted)> answered) {
    log.Record("push permission");
    if (answered) {
        queue.Post([answered = std::move(answered)] { answered(true); });
    }
}

void LocalCloudSuite::DeliverToken(std::string token) {
    if (!tokenReceived) {
        // Only the latest token waits: "a" then "b" before there is a listener leaves just "b".
        pendingToken = std::move(token);
        return;
    }
    queue.Post([action = tokenReceived, token = std::move(token)] { action(token); });
}

void LocalCloudSuite::DeliverMessage(PushMessage message) {
    // Unlike a token, a message that arrives with no listener is dropped.
    if (messageReceived) {
        queue.Post([action = messageReceived, message = std::move(message)] { action(message); });
    }
}

}  // namespace lp
