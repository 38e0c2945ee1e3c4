/*
 * Passes one event to several analytics sinks in list order, directly on the calling thread,
 * skipping null entries.
 */
#include "platform/AnalyticsDispatch.h"

#include <utility>

namespace lp {

SinkAnalyticsDispatch::SinkAnalyticsDispatch(std::vector<AnalyticsSink*> sinks)
    : sinks(std::move(sinks)) {}

void SinkAnalyticsDispatch::LogEvent(std::string_view eventName, AnalyticsFields fields) {
    for (AnalyticsSink* sink : sinks) {
        if (sink) {
            sink->LogEvent(eventName, fields);
        }
    }
}

}  // namespace lp
