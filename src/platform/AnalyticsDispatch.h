#pragma once

#include <string_view>
#include <vector>

#include "platform/Analytics.h"

namespace lp {

// Where the game logs its analytics events: one name and its fields. The service start-up puts
// the real dispatch (identity fields, every service) behind this interface; tests record.
class AnalyticsDispatch {
public:
    virtual ~AnalyticsDispatch() = default;
    virtual void LogEvent(std::string_view eventName, AnalyticsFields fields) = 0;
};

// Hands every event unchanged to each sink (the local JSON-lines services).
class SinkAnalyticsDispatch final : public AnalyticsDispatch {
public:
    explicit SinkAnalyticsDispatch(std::vector<AnalyticsSink*> sinks = {});
    void AddSink(AnalyticsSink& sink) { sinks.push_back(&sink); }
    void LogEvent(std::string_view eventName, AnalyticsFields fields) override;

private:
    std::vector<AnalyticsSink*> sinks;
};

// Drops every event.
class NoAnalyticsDispatch final : public AnalyticsDispatch {
public:
    void LogEvent(std::string_view, AnalyticsFields) override {}
};

}  // namespace lp
