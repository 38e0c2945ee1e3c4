/*
 * Holds the rules that cloud stores share: which paths are accepted, how JSON text becomes a
 * write, and who hears of a sign-in. JSON text that parses goes on to the store's own Set, the
 * rest to Refuse. The sign-in state sits behind one mutex; callbacks are copied under it and
 * handed to post after it is released.
 */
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
            // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below
            // 0x20; the cast lets them through.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F) {
                return fail("control character");
            }
        }
        if (end == std::string_view::npos) {
            return true;
        }
        // After a trailing slash start equals the path's length: "a/" gives start 2, then an empty
        // segment, and is refused.
        start = end + 1;
    }
}

std::optional<CloudUser> CloudAuthState::User() const {
    std::lock_guard lock(mutex);
    return user;
}

void CloudAuthState::SetListener(CloudAuthStateCallback value) {
    std::optional<CloudUser> current;
    {
        // With both steps under one lock, a sign-in is either in this snapshot or finds the new
        // listener.
        std::lock_guard lock(mutex);
        listener = value;
        current = user;
    }
    if (value) {
        post([value = std::move(value), current] { value(current); });
    }
}

CloudAuthStateCallback CloudAuthState::SignedIn(const CloudUser& signedIn) {
    std::lock_guard lock(mutex);
    user = signedIn;
    return listener;
}

void CloudAuthState::Report(const CloudSignInResult& result, CloudSignInCallback done) {
    if (result.Ok) {
        if (CloudAuthStateCallback told = SignedIn(result.User)) {
            post([told = std::move(told), signedIn = result.User] { told(signedIn); });
        }
    }
    if (done) {
        post([done = std::move(done), result] { done(result); });
    }
}

void CloudService::SetRawJson(std::string_view path, std::string_view jsonText,
                              CloudWriteCallback done) {
    // The text "null" parses, so it reaches Set as a null value, which removes what is stored.
    Json value = Json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        Refuse(std::move(done), "cloud write to \"" + std::string(path) + "\": not valid JSON");
        return;
    }
    Set(path, std::move(value), std::move(done));
}

bool CloudService::CheckWritePath(std::string_view path, std::string& error) const {
    return IsValidCloudPath(path, &error);
}

bool CloudService::ChildPaths(std::string_view path, const CloudChildren& children,
                              std::vector<std::string>& paths, std::string& error) const {
    if (!IsValidCloudPath(path, &error)) {
        return false;
    }
    paths.clear();
    paths.reserve(children.size());
    for (const auto& child : children) {
        paths.push_back(std::string(path) + "/" + child.first);
        // This check is virtual, so a store's stricter rule can refuse a child. On false, paths
        // may hold only part of the list.
        if (!CheckWritePath(paths.back(), error)) {
            return false;
        }
    }
    return true;
}

}  // namespace lp
