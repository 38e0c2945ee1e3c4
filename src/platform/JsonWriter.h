#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lp {

// Writes compact JSON straight into one string, member after member, with nothing built in
// between: the same text `DumpJson(value)` gives for the same value (keys in the order written,
// invalid UTF-8 in strings as U+FFFD). The caller keeps the nesting right.
class JsonWriter {
public:
    explicit JsonWriter(size_t reserve = 0) { text.reserve(reserve); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The member name inside an object; its value follows.
    void Key(std::string_view name);

    void Int(int64_t value);
    void String(std::string_view value);
    void Null();
    void OptionalString(const std::optional<std::string>& value) {
        if (value) {
            String(*value);
        } else {
            Null();
        }
    }

    const std::string& Text() const { return text; }
    std::string Take() { return std::move(text); }

private:
    void Separate() {
        if (needComma) {
            text.push_back(',');
        }
        needComma = true;
    }
    void Open(char bracket) {
        Separate();
        text.push_back(bracket);
        needComma = false;
    }
    void Close(char bracket) {
        text.push_back(bracket);
        needComma = true;
    }

    std::string text;
    bool needComma = false;
};

// Appends `value` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view value);

}  // namespace lp
