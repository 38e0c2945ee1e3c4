/*
 * Gathers the service credentials and the cloud URL from settings.json in the data directory.
 * ReadSettingsObject does the file work for both loaders and returns null when there is no file,
 * which they treat as nothing set. One table of fields drives reading from the file, overriding
 * from the environment and the set/unset summary, while ApplyCredentials copies the fields by
 * name. Error texts name the file or member and leave the values out.
 */
#include "data/ServiceCredentials.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/ContentLoader.h"
#include "platform/Json.h"

namespace lp {

namespace {

// The pointer to member lets one loop fill or inspect any field through credentials.*field.Member.
// A new credential needs a row in the table, a larger array size and a line of its own in
// ApplyCredentials.
struct CredentialField {
    const char* Name;
    const char* EnvironmentName;
    std::string ServiceCredentials::*Member;
};

constexpr std::array<CredentialField, 4> Fields = {{
    {"AdAppKey", "LETTERPATH_AD_APP_KEY", &ServiceCredentials::AdAppKey},
    {"AnalyticsKey", "LETTERPATH_ANALYTICS_KEY", &ServiceCredentials::AnalyticsKey},
    {"AttributionAppId", "LETTERPATH_ATTRIBUTION_APP_ID", &ServiceCredentials::AttributionAppId},
    {"AttributionKey", "LETTERPATH_ATTRIBUTION_KEY", &ServiceCredentials::AttributionKey},
}};

// Copies the text at once, because a later getenv call may reuse the buffer. An unset variable
// gives nullopt, one set to nothing gives "".
std::optional<std::string> SystemEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The settings file as one JSON object, or null when there is none. Throws ContentError naming
// the file, never quoting it (it holds secrets).
Json ReadSettingsObject(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "settings.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return Json();
    }
    // Only a regular file is read: a FIFO or a device would block start-up or never end.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw ContentError(file.string() + ": not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) {
        throw ContentError(file.string() + ": cannot read the file");
    }
    // Parsed without exceptions: the parser's messages quote the text, which holds secrets.
    Json json = Json::parse(text.str(), nullptr, false);
    // A file holding just null is refused here too, so a null result can mean only that there is
    // no file. Empty text fails to parse and ends here as well.
    if (json.is_discarded() || !json.is_object()) {
        throw ContentError(file.string() + ": expected one JSON object of settings");
    }
    return json;
}

}  // namespace

ServiceCredentials LoadServiceCredentials(
    const std::filesystem::path& dataDir,
    const std::function<std::optional<std::string>(const char*)>& getEnv) {
    ServiceCredentials credentials;
    const std::filesystem::path file = dataDir / "settings.json";
    const Json json = ReadSettingsObject(dataDir);
    if (json.is_object()) {
        for (const CredentialField& field : Fields) {
            const auto member = json.find(field.Name);
            if (member == json.end() || member->is_null()) {
                continue;
            }
            if (!member->is_string()) {
                throw ContentError(file.string() + ": \"" + field.Name + "\" must be a string");
            }
            credentials.*field.Member = member->get<std::string>();
        }
    }
    // The two arms differ in type, so the conditional makes a temporary std::function, which the
    // const reference keeps alive until the function returns.
    const auto& environment = getEnv ? getEnv : SystemEnvironment;
    for (const CredentialField& field : Fields) {
        // Runs after the file has been read, so the environment wins. An empty variable is skipped
        // and does not clear a value from the file.
        if (const auto value = environment(field.EnvironmentName); value && !value->empty()) {
            credentials.*field.Member = *value;
        }
    }
    return credentials;
}

std::string LoadCloudUrl(const std::filesystem::path& dataDir) {
    const Json json = ReadSettingsObject(dataDir);
    // The contains test must come before operator[], which on a const Json requires the key to
    // exist.
    if (!json.is_object() || !json.contains("CloudUrl") || json["CloudUrl"].is_null()) {
        return "";
    }
    if (!json["CloudUrl"].is_string()) {
        throw ContentError((dataDir / "settings.json").string() +
                           ": \"CloudUrl\" must be a string");
    }
    return json["CloudUrl"].get<std::string>();
}

// Overwrites unconditionally: an empty credential also clears what the language's record held
// before.
void ApplyCredentials(LanguagesInfo& languages, const ServiceCredentials& credentials) {
    for (Country& country : languages.Countries) {
        country.TextData.AdAppKey = credentials.AdAppKey;
        country.TextData.AnalyticsKey = credentials.AnalyticsKey;
        country.TextData.AttributionAppId = credentials.AttributionAppId;
        country.TextData.AttributionKey = credentials.AttributionKey;
    }
}

std::string DescribeCredentials(const ServiceCredentials& credentials) {
    std::string text;
    for (const CredentialField& field : Fields) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::string(field.Name) + ((credentials.*field.Member).empty() ? " unset" : " set");
    }
    return text;
}

}  // namespace lp
