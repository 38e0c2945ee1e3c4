/*
 * Stores event fields in a small list searched linearly by name, and turns their values into text.
 */
#include "platform/Analytics.h"

#include <charconv>
#include <cmath>

namespace lp {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        return std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        if (!std::isfinite(*real)) {
            return std::isnan(*real) ? "NaN" : (*real > 0 ? "Infinity" : "-Infinity");
        }
        char buffer[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, such as 0.1. It adds no terminator, so result.ptr marks the end.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return std::string(buffer, result.ptr);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return "";
}

AnalyticsFields::AnalyticsFields(std::initializer_list<Entry> initial) {
    // Going through Set merges repeated names: a=1, b=2, a=3 gives a=3, b=2.
    for (const Entry& entry : initial) {
        Set(entry.first, entry.second);
    }
}

void AnalyticsFields::Set(std::string name, AnalyticsValue value) {
    for (Entry& entry : entries) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::move(name), std::move(value));
}

// The pointer refers into the list, so a later Set that appends can invalidate it.
const AnalyticsValue* AnalyticsFields::Find(std::string_view name) const {
    for (const Entry& entry : entries) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

}  // namespace lp
