#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lp {

// Objects keep their members in insertion order, so records are written in declaration order.
using Json = nlohmann::ordered_json;

// A JSON text or record that cannot be read; the message names the file, key or record and where.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text`; `what` names its origin (a file, a preference key) for the error message.
Json ParseJson(std::string_view text, const std::string& what);
// Reads and parses a file; errors name the file.
Json ReadJsonFile(const std::filesystem::path& path);
// Writes through a temporary file and a rename, so a crash never leaves half a file.
// Throws JsonError naming the file on failure.
void WriteJsonFile(const std::filesystem::path& path, const Json& value, int indent = 2);
// Serialises compactly (indent < 0) or indented; invalid UTF-8 in strings becomes U+FFFD.
std::string DumpJson(const Json& value, int indent = -1);

// Typed member readers for record deserialisers. `context` names the record for the message
// ("Record 3 in items.json"); a missing member or one of the wrong type throws JsonError.
// `object` itself must be a JSON object.
int32_t RequireInt(const Json& object, std::string_view member, std::string_view context);
int64_t RequireInt64(const Json& object, std::string_view member, std::string_view context);
double RequireNumber(const Json& object, std::string_view member, std::string_view context);
bool RequireBool(const Json& object, std::string_view member, std::string_view context);
std::string RequireString(const Json& object, std::string_view member, std::string_view context);
// A string that may be absent: a missing member or JSON null gives nullopt.
std::optional<std::string> OptionalString(const Json& object, std::string_view member,
                                          std::string_view context);
// The member as an array or object (a reference into `object`).
const Json& RequireArray(const Json& object, std::string_view member, std::string_view context);
const Json& RequireObject(const Json& object, std::string_view member, std::string_view context);
std::vector<std::string> RequireStringArray(const Json& object, std::string_view member,
                                            std::string_view context);
std::vector<int32_t> RequireIntArray(const Json& object, std::string_view member,
                                     std::string_view context);

// Reads every element of an array member with `readItem(const Json& element, const std::string&
// elementContext)`; the element context reads like "Items[3] of Record".
template <class Item, class ReadItem>
std::vector<Item> ReadArray(const Json& object, std::string_view member, std::string_view context,
                            ReadItem&& readItem) {
    const Json& array = RequireArray(object, member, context);
    std::vector<Item> items;
    items.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        const std::string elementContext =
            std::string(member) + "[" + std::to_string(i) + "] of " + std::string(context);
        items.push_back(readItem(array[i], elementContext));
    }
    return items;
}

// The JSON value for an optional string: null when absent.
inline Json OptionalStringJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace lp
