#include "platform/Cloud.h"

namespace lp {

bool IsValidCloudPath(std::string_view path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = "invalid cloud path \"" + std::string(path) + "\": " + why;
        }
        return false;
    };
    if (path.empty()) {
        return fail("empty");
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment = path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (segment.empty()) {
            return fail("empty segment");
        }
        if (segment == "." || segment == "..") {
            return fail("segment \"" + std::string(segment) + "\"");
        }
        for (char c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                return fail("control character");
            }
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace lp
