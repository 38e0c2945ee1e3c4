#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/Analytics.h"

namespace lp {

// The local stand-in for an analytics service: every event becomes one JSON line,
// {"name":"...","fields":{...}}, appended to <data>/analytics/<service>.jsonl and flushed at once.
// A service name that is not a plain file name (empty, "..", a slash) is refused: the sink then
// logs an error once and drops its events.
class JsonLinesAnalytics final : public AnalyticsSink {
public:
    JsonLinesAnalytics(std::string serviceName, const std::filesystem::path& dataDir);

    std::string_view ServiceName() const override { return serviceName; }
    void LogEvent(std::string_view name, const AnalyticsFields& fields) override;

    const std::filesystem::path& FilePath() const { return filePath; }
    bool IsOpen() const { return file.is_open(); }

private:
    std::string serviceName;
    std::filesystem::path filePath;
    std::mutex mutex;
    std::ofstream file;
    bool reportedFailure = false;
};

}  // namespace lp
