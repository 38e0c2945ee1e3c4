/*
 * Turns analytics events into JSON text and appends them to a file. The constructor settles
 * whether there is a file to write to; if the name is refused or the open fails, the stream stays
 * closed and LogEvent returns without writing. LogEvent builds its line before taking the lock,
 * which then covers the stream and the failure flag, so lines from several threads do not mix.
 */
#include "platform/JsonLinesAnalytics.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace lp {

namespace {

// The service name becomes a file name, so it must not lead out of the analytics folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // JSON has no NaN or infinity; keep their text rather than a silent null.
        if (!std::isfinite(*real)) {
            return AnalyticsValueText(value);
        }
        return *real;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return nullptr;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string name, const std::filesystem::path& dataDir)
    : serviceName(std::move(name)) {
    if (!IsPlainFileName(serviceName)) {
        LogError("analytics service name \"" + serviceName +
                 "\" is not a plain file name; its events are dropped");
        reportedFailure = true;
        return;
    }
    const std::filesystem::path folder = dataDir / "analytics";
    filePath = folder / (serviceName + ".jsonl");
    // The code is not examined: if the folder could not be made, the open below fails and reports
    // it.
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    file.open(filePath, std::ios::app | std::ios::binary);
    if (!file) {
        LogError("cannot open analytics file " + filePath.string() + "; its events are dropped");
        reportedFailure = true;
    }
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const AnalyticsFields& fields) {
    nlohmann::ordered_json line;
    line["name"] = std::string(name);
    // Starting from an empty object makes an event without fields write {} instead of null. Add
    // nothing to line while members is in use, since ordered_json keeps its members in a vector
    // and growth would move them.
    nlohmann::ordered_json& members = line["fields"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) {
        members[key] = ToJson(value);
    }
    // Invalid UTF-8 in outside text is replaced rather than failing the whole event.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::lock_guard lock(mutex);
    if (!file.is_open()) {
        return;
    }
    file << text << '\n';
    file.flush();
    // The stream's error state is not cleared, so the flag keeps later events from logging the
    // same failure again.
    if (!file && !reportedFailure) {
        LogError("cannot write analytics file " + filePath.string());
        reportedFailure = true;
    }
}

}  // namespace lp
