#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/Json.h"

namespace lp {

class SpriteRegistry;

// Parses "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

// Reads the members of one JSON object of a layout (a node or a component) with errors that name
// the layout file and the node path. It remembers what was read, so members nobody asked for
// (a misspelt field) can be reported by Finish.
class FieldReader {
public:
    // what: "Image" or "node"; file and nodePath go into every message.
    FieldReader(const Json& object, std::string file, std::string nodePath, std::string what,
                const SpriteRegistry& sprites);

    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback);
    int Int(std::string_view key, int fallback);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string fallback = {});
    // [x, y]; a plain number n means [n, n] when allowScalar.
    Vec2 Vector(std::string_view key, Vec2 fallback, bool allowScalar = false);
    Rect RectValue(std::string_view key, Rect fallback);  // [x, y, w, h]
    Color ColorValue(std::string_view key, Color fallback);
    // The sprite of that name from the registry; an unknown name is an error. Empty key: none.
    Sprite SpriteValue(std::string_view key);
    // One of the given names (e.g. {"left", "center", "right"}); returns its index.
    int Choice(std::string_view key, std::initializer_list<std::string_view> names, int fallback);
    // The member itself (null when absent) for custom readers; marks it read.
    const Json& Raw(std::string_view key);

    // Throws LayoutError naming the first member that was never read.
    void Finish() const;
    // Throws LayoutError: "<file>: node '<path>': <what>: <message>".
    [[noreturn]] void Fail(const std::string& message) const;

    const std::string& File() const { return file; }
    const std::string& NodePath() const { return nodePath; }

private:
    const Json* Member(std::string_view key);

    const Json& object;
    std::string file;
    std::string nodePath;
    std::string what;
    const SpriteRegistry& sprites;
    std::set<std::string, std::less<>> used;
};

}  // namespace lp
