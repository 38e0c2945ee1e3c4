/*
 * Reads typed values out of one JSON object and turns bad data into a LayoutError that names the
 * file, the node and the element. The typed getters look members up through Member, which records
 * the key as used; an absent member gives a default, while a present one of the wrong type, null
 * included, throws. Finish compares the object with that record, so it belongs after the last
 * getter.
 */
#include "platform/LayoutFields.h"

#include "platform/LayoutError.h"
#include "platform/SpriteRegistry.h"

namespace lp {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Takes "#" and six or eight hex digits in either case. With six, alpha keeps its initial 1.
std::optional<Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) {
        return std::nullopt;
    }
    if (text[0] != '#') {
        return std::nullopt;
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seven characters give three rounds and nine give four; the last index read is 6 or 8, the
    // end of the text.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "80" is 8 * 16 + 0 = 128, which becomes 128 / 255, about 0.502.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

FieldReader::FieldReader(const Json& objectValue, std::string fileName, std::string path,
                         std::string whatName, const SpriteRegistry& spriteRegistry)
    : object(objectValue),
      file(std::move(fileName)),
      nodePath(std::move(path)),
      what(std::move(whatName)),
      sprites(spriteRegistry) {
    // Checked once here, so the getters can rely on having an object.
    if (!object.is_object()) {
        Fail("expected a JSON object");
    }
}

// Always throws, so code after a failed check is never reached with the bad value.
void FieldReader::Fail(const std::string& message) const {
    throw LayoutError(file + ": node '" + nodePath + "': " + what + ": " + message);
}

// Does not mark the key as used: a field that is only tested with Has still fails in Finish.
bool FieldReader::Has(std::string_view key) const {
    return object.contains(key);
}

// Records the key before the value's type is checked; the pointer refers into the JSON object and
// is null when the member is absent.
const Json* FieldReader::Member(std::string_view key) {
    auto found = object.find(key);
    if (found == object.end()) {
        return nullptr;
    }
    used.insert(std::string(key));
    return &*found;
}

float FieldReader::Float(std::string_view key, float fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    // Whole numbers pass too, so 3 reads as 3.0.
    if (!value->is_number()) {
        Fail("'" + std::string(key) + "' must be a number");
    }
    return value->get<float>();
}

int FieldReader::Int(std::string_view key, int fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    // Goes by how the number is written: 2 is accepted, 2.0 is refused.
    if (!value->is_number_integer()) {
        Fail("'" + std::string(key) + "' must be an integer");
    }
    return value->get<int>();
}

bool FieldReader::Bool(std::string_view key, bool fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        Fail("'" + std::string(key) + "' must be true or false");
    }
    return value->get<bool>();
}

std::string FieldReader::String(std::string_view key, std::string fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_string()) {
        Fail("'" + std::string(key) + "' must be a string");
    }
    return value->get<std::string>();
}

// With allowScalar a single number fills both axes, so 2 gives {2, 2}; without it only a pair is
// accepted.
Vec2 FieldReader::Vector(std::string_view key, Vec2 fallback, bool allowScalar) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    if (allowScalar && value->is_number()) {
        const float v = value->get<float>();
        return {v, v};
    }
    // The array and size tests come first, so the elements are touched only when both exist.
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number()) {
        Fail("'" + std::string(key) + "' must be [x, y]");
    }
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

Rect FieldReader::RectValue(std::string_view key, Rect fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    bool good = value->is_array() && value->size() == 4;
    // Stops at the first failed test, so a value that is not an array of four is never indexed.
    for (size_t i = 0; good && i < 4; ++i) {
        good = (*value)[i].is_number();
    }
    if (!good) {
        Fail("'" + std::string(key) + "' must be [x, y, w, h]");
    }
    return {(*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>(),
            (*value)[3].get<float>()};
}

Color FieldReader::ColorValue(std::string_view key, Color fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    // A value that is not a string leaves this empty and so gets the same message as a malformed
    // one.
    std::optional<Color> color;
    if (value->is_string()) {
        color = ParseHexColor(value->get<std::string>());
    }
    if (!color) {
        Fail("'" + std::string(key) + "' must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return *color;
}

// An empty name gives a default Sprite without a lookup; any other name must be in the registry.
Sprite FieldReader::SpriteValue(std::string_view key) {
    const std::string name = String(key);
    if (name.empty()) {
        return {};
    }
    const Sprite* sprite = sprites.Find(name);
    if (sprite == nullptr) {
        Fail("unknown sprite '" + name + "'");
    }
    return *sprite;
}

// Returns the position in names, so a caller that casts it to an enum must list the names in the
// enum's order: with Left, Center, Right, "Center" gives 1. The comparison is case-sensitive, and
// the fallback is returned unchecked.
int FieldReader::Choice(std::string_view key, std::initializer_list<std::string_view> names,
                        int fallback) {
    const Json* value = Member(key);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_string()) {
        const std::string text = value->get<std::string>();
        int index = 0;
        for (std::string_view name : names) {
            if (text == name) {
                return index;
            }
            ++index;
        }
    }
    // Reached by an unmatched string and by a value of another type alike; the message lists the
    // accepted names.
    std::string list;
    for (std::string_view name : names) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    Fail("'" + std::string(key) + "' must be one of " + list);
}

const Json& FieldReader::Raw(std::string_view key) {
    // Static, so the reference returned for an absent member stays valid after the call.
    static const Json null;
    const Json* value = Member(key);
    return value == nullptr ? null : *value;
}

// Throws at the first member that no getter asked for.
void FieldReader::Finish() const {
    for (const auto& [key, value] : object.items()) {
        if (!used.contains(key)) {
            Fail("unknown field '" + key + "'");
        }
    }
}

}  // namespace lp
