/*
 * Builds compact JSON by appending to one string. Keys and values call Separate first, which
 * writes the comma due after an earlier neighbour, and both names and string values are quoted by
 * AppendJsonString. That function copies stretches needing no change in one piece and breaks off
 * only to escape a character or replace a bad byte.
 */
#include "platform/JsonWriter.h"

#include <charconv>

namespace lp {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when it is not one.
size_t SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // Bounds for the second byte, narrowed below for four lead bytes to shut out overlong forms,
    // surrogates and values above U+10FFFF. ED A0 80 would be U+D800, and fails because A0 is
    // above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Tested before any further byte is read; a sequence cut off by the end of the text counts as
    // malformed.
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view value) {
    static constexpr char Hex[] = "0123456789abcdef";
    out.push_back('"');
    // Start of the stretch seen but not yet copied. It must move past each byte that is escaped or
    // replaced, or that byte would be copied as well.
    size_t plainFrom = 0;
    const auto flush = [&](size_t upTo) { out.append(value.data() + plainFrom, upTo - plainFrom); };
    for (size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const size_t length = SequenceLength(value, i);
            if (length != 0) {
                i += length;
                continue;
            }
            flush(i);
            out.append(Replacement);
            // Skips one byte only, so the next is judged afresh: E2 82 followed by a quote gives
            // two replacements and an escaped quote.
            plainFrom = ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 15]};
                out.append(escape, sizeof escape);
                break;
            }
        }
        plainFrom = ++i;
    }
    flush(value.size());
    out.push_back('"');
}

void JsonWriter::Key(std::string_view name) {
    Separate();
    AppendJsonString(text, name);
    text.push_back(':');
    // Stops the value's own Separate from putting a comma after the colon. That call sets the flag
    // again, so the next key gets its comma.
    needComma = false;
}

void JsonWriter::Int(int64_t value) {
    Separate();
    // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

void JsonWriter::String(std::string_view value) {
    Separate();
    AppendJsonString(text, value);
}

void JsonWriter::Null() {
    Separate();
    text.append("null");
}

}  // namespace lp
