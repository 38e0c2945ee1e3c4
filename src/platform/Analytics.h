#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lp {

// An event field value: absent, an integer, a real or a text.
using AnalyticsValue = std::variant<std::monostate, int64_t, double, std::string>;

// The text form of a value: decimal for numbers, the text itself, "" when absent.
std::string AnalyticsValueText(const AnalyticsValue& value);

// An event's fields, kept in the order they were first set.
class AnalyticsFields {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsFields() = default;
    AnalyticsFields(std::initializer_list<Entry> entries);

    // Replaces the value of an existing field in place, or appends a new one. Plain integers
    // become int64_t and string literals text.
    void Set(std::string name, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    std::size_t Size() const { return entries.size(); }
    bool IsEmpty() const { return entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};

// One analytics service. LogEvent may be called from any thread.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual std::string_view ServiceName() const = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsFields& fields) = 0;
};

}  // namespace lp
