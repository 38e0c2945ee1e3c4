/*
 * Reads and writes JSON files and gives record loaders typed access to members, reporting bad
 * input as a JsonError whose message starts with the file or record concerned. The Require readers
 * share one path: Member finds the value or throws, a type test follows, and WrongType words the
 * complaint. Integers go through ReadInteger instead, which brings signed, unsigned and real forms
 * to one range-checked int64_t. File text passes through ParseJson on the way in and DumpJson on
 * the way out.
 */
#include "platform/Json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace lp {

namespace {

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Returns a reference into object, so object must outlive its use. A member holding null counts as
// present and is left to the caller's type test. The object test comes first because find on an
// array or a number just gives end(), which would be reported as a missing member.
const Json& Member(const Json& object, std::string_view member, std::string_view context) {
    if (!object.is_object()) {
        throw JsonError(std::string(context) + ": expected an object, found " + object.type_name());
    }
    const auto found = object.find(member);
    if (found == object.end()) {
        throw JsonError(std::string(context) + ": member " + Quote(member) + " is missing");
    }
    return *found;
}

// Never returns, so code after a failed type test can rely on the type without a return of its
// own.
[[noreturn]] void WrongType(const Json& value, std::string_view member, std::string_view context,
                            std::string_view expected) {
    throw JsonError(std::string(context) + ": member " + Quote(member) + " is " +
                    value.type_name() + ", expected " + std::string(expected));
}

// Integers, and reals with no fractional part (some editors write 3.0), within [min, max].
int64_t ReadInteger(const Json& value, std::string_view member, std::string_view context,
                    int64_t min, int64_t max) {
    int64_t result = 0;
    // The library's is_number_integer is also true for unsigned values, and its parser stores
    // non-negative integers as unsigned. So -5 takes this branch and 5 the next.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        result = value.get<int64_t>();
    } else if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<uint64_t>();
        // Compared before the cast, because 18446744073709551615 would turn into -1 and could pass
        // the range test below. The cast of max needs max to be non-negative, as it is for the
        // callers here.
        if (unsignedValue > static_cast<uint64_t>(max)) {
            WrongType(value, member, context, "an integer in range");
        }
        result = static_cast<int64_t>(unsignedValue);
    } else if (value.is_number_float()) {
        const double real = value.get<double>();
        // The bounds stay just inside the int64_t limit of about 9.223e18, so the cast below is
        // defined. 3.0 passes; 3.5 fails because trunc gives 3. Writing the test as a negated
        // whole also rejects NaN, for which every comparison is false.
        if (!(std::trunc(real) == real && real >= -9.2e18 && real <= 9.2e18)) {
            throw JsonError(std::string(context) + ": member " + Quote(member) + " is " +
                            value.dump() + ", expected an integer");
        }
        result = static_cast<int64_t>(real);
    } else {
        WrongType(value, member, context, "an integer");
    }
    // Catches what the branches let through: with int32_t limits, the real 3e9 is a whole number
    // but ends here.
    if (result < min || result > max) {
        throw JsonError(std::string(context) + ": member " + Quote(member) + " is " +
                        std::to_string(result) + ", out of range");
    }
    return result;
}

}  // namespace

// The parse_error handler must stand before the one for exception, its base class, or the byte
// position would never be reported.
Json ParseJson(std::string_view text, const std::string& what) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        throw JsonError(what + ": invalid JSON at byte " + std::to_string(error.byte) + ": " +
                        error.what());
    } catch (const Json::exception& error) {
        // A number too large for a double (1e999) and the like.
        throw JsonError(what + ": invalid JSON: " + error.what());
    }
}

Json ReadJsonFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are, so the byte position in a parse error matches the
    // file on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw JsonError(path.string() + ": cannot open file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is not a read error: it leaves the text empty, and ParseJson then rejects it.
    if (in.bad()) {
        throw JsonError(path.string() + ": cannot read file");
    }
    return ParseJson(text.str(), path.string());
}

void WriteJsonFile(const std::filesystem::path& path, const Json& value, int indent) {
    // The temporary file sits beside the target (items.json.tmp for items.json), so the rename
    // stays within one folder. The old file is left alone until then.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw JsonError(path.string() + ": cannot write file");
        }
        out << DumpJson(value, indent) << '\n';
        // Pushes buffered text out now, so that a full disk shows in the stream state while the
        // target is still untouched. The enclosing block then closes the stream before the rename.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw JsonError(path.string() + ": cannot write file");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw JsonError(path.string() + ": cannot replace file: " + ec.message());
    }
}

std::string DumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// The limits passed to ReadInteger are what make the narrowing cast lossless.
int32_t RequireInt(const Json& object, std::string_view member, std::string_view context) {
    return static_cast<int32_t>(ReadInteger(Member(object, member, context), member, context,
                                            std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()));
}

int64_t RequireInt64(const Json& object, std::string_view member, std::string_view context) {
    return ReadInteger(Member(object, member, context), member, context,
                       std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

// Integers are accepted too, so 3 reads as 3.0; beyond 2^53 they may be rounded to the nearest
// double.
double RequireNumber(const Json& object, std::string_view member, std::string_view context) {
    const Json& value = Member(object, member, context);
    if (!value.is_number()) {
        WrongType(value, member, context, "a number");
    }
    return value.get<double>();
}

bool RequireBool(const Json& object, std::string_view member, std::string_view context) {
    const Json& value = Member(object, member, context);
    if (!value.is_boolean()) {
        WrongType(value, member, context, "a boolean");
    }
    return value.get<bool>();
}

std::string RequireString(const Json& object, std::string_view member, std::string_view context) {
    const Json& value = Member(object, member, context);
    if (!value.is_string()) {
        WrongType(value, member, context, "a string");
    }
    return value.get<std::string>();
}

// Looks the member up itself because Member throws when it is absent. An empty string is a value
// and does not become nullopt.
std::optional<std::string> OptionalString(const Json& object, std::string_view member,
                                          std::string_view context) {
    if (!object.is_object()) {
        throw JsonError(std::string(context) + ": expected an object, found " + object.type_name());
    }
    const auto found = object.find(member);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        WrongType(*found, member, context, "a string or null");
    }
    return found->get<std::string>();
}

const Json& RequireArray(const Json& object, std::string_view member, std::string_view context) {
    const Json& value = Member(object, member, context);
    if (!value.is_array()) {
        WrongType(value, member, context, "an array");
    }
    return value;
}

const Json& RequireObject(const Json& object, std::string_view member, std::string_view context) {
    const Json& value = Member(object, member, context);
    if (!value.is_object()) {
        WrongType(value, member, context, "an object");
    }
    return value;
}

// One element of the wrong type fails the whole array, and the message gives its index, as in
// tags[2]. An empty array gives an empty vector.
std::vector<std::string> RequireStringArray(const Json& object, std::string_view member,
                                            std::string_view context) {
    const Json& array = RequireArray(object, member, context);
    std::vector<std::string> items;
    items.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_string()) {
            WrongType(array[i], std::string(member) + "[" + std::to_string(i) + "]", context,
                      "a string");
        }
        items.push_back(array[i].get<std::string>());
    }
    return items;
}

// Elements follow the same rules as RequireInt, so 3.0 is accepted and a value beyond int32_t
// throws.
std::vector<int32_t> RequireIntArray(const Json& object, std::string_view member,
                                     std::string_view context) {
    const Json& array = RequireArray(object, member, context);
    std::vector<int32_t> items;
    items.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        items.push_back(static_cast<int32_t>(
            ReadInteger(array[i], std::string(member) + "[" + std::to_string(i) + "]", context,
                        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
    }
    return items;
}

}  // namespace lp
