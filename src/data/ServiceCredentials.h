#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "data/Languages.h"

namespace lp {

// The four service credentials. They are secrets: never put them in a log line or an error
// message (say only whether each is set). Empty means the service runs without one.
struct ServiceCredentials {
    std::string AdAppKey;
    std::string AnalyticsKey;
    std::string AttributionAppId;
    std::string AttributionKey;
};

// Reads <dataDir>/settings.json ({"AdAppKey":"...","AnalyticsKey":"...","AttributionAppId":"...",
// "AttributionKey":"..."}, every member optional; a missing file gives empty values), then lets
// the environment override each one: LETTERPATH_AD_APP_KEY, LETTERPATH_ANALYTICS_KEY,
// LETTERPATH_ATTRIBUTION_APP_ID, LETTERPATH_ATTRIBUTION_KEY. A malformed file throws
// ContentError naming the file (and the member), never its content.
// `getEnv` stands in for std::getenv in tests.
ServiceCredentials LoadServiceCredentials(
    const std::filesystem::path& dataDir,
    const std::function<std::optional<std::string>(const char*)>& getEnv = {});

// The "CloudUrl" member of <dataDir>/settings.json: the database server of the cloud record,
// "" when not set. A malformed file or member throws ContentError naming them.
std::string LoadCloudUrl(const std::filesystem::path& dataDir);

// Copies the credentials into every language's text record.
void ApplyCredentials(LanguagesInfo& languages, const ServiceCredentials& credentials);

// "AdAppKey set, AnalyticsKey unset, ..." for the log.
std::string DescribeCredentials(const ServiceCredentials& credentials);

}  // namespace lp
