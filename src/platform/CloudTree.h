#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace lp {

// The tree rules both cloud stores share, so a path means the same in each.

// The "/"-separated segments of a checked path.
std::vector<std::string> SplitCloudPath(std::string_view path);

// Like the hosted database, a store keeps no nulls and no empty objects: either removes a node.
Json NormalisedCloudValue(Json value);

// The node at the segments below root, or null when there is none.
const Json* FindCloudNode(const Json& root, const std::vector<std::string>& segments,
                          std::size_t from = 0);

// Sets or (for null) removes the node at segments[from...], creating objects on the way and
// pruning parents left empty.
void PlaceCloudNode(Json& root, const std::vector<std::string>& segments, std::size_t from,
                    Json value);

// New child keys: 8 characters of milliseconds and 12 random ones from an alphabet in ASCII
// order, so keys sort by creation time. Keys made within one millisecond count the random part
// up by one; a clock set back never reorders them. Not thread-safe.
class ChildKeyMaker {
public:
    std::string Next(int64_t nowMs);

private:
    int64_t lastKeyTime = -1;
    uint8_t lastKeyRandom[12] = {};
};

// Letters and digits from the system's random device.
std::string RandomCloudText(std::size_t length, bool lowerCaseOnly = false);

// Replaces the file with the text: a temporary file with the given mode, synced, then renamed,
// so a crash leaves the old or the new file. Creates the folder if needed.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text, mode_t mode,
                         std::string& error);

}  // namespace lp
