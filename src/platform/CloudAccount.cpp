/*
 * Keeps a generated name and secret in a file under the data directory, so that later runs use the
 * same cloud account. A usable file is read and its account returned; an unusable one is renamed
 * out of the way and a new pair written under the usual name. A new account is returned only once
 * its write has succeeded.
 */
#include "platform/CloudAccount.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/CloudTree.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace lp {

namespace {

constexpr mode_t OwnerOnly = 0600;

std::optional<CloudAccount> ReadAccount(const std::filesystem::path& file) {
    // A file that cannot be opened leaves the text empty, which does not parse, so it ends as no
    // account too.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed without exceptions: a parser message would quote the secret.
    const Json json = Json::parse(text.str(), nullptr, false);
    // The contains checks must come before the lookups: operator[] on a const Json requires the
    // key to exist.
    if (json.is_discarded() || !json.is_object() || !json.contains("name") ||
        !json.contains("secret") || !json["name"].is_string() || !json["secret"].is_string()) {
        return std::nullopt;
    }
    CloudAccount account{json["name"].get<std::string>(), json["secret"].get<std::string>()};
    if (account.Name.empty() || account.Secret.empty()) {
        return std::nullopt;
    }
    return account;
}

}  // namespace

std::filesystem::path CloudAccountPath(const std::filesystem::path& dataDir) {
    return dataDir / "cloud-account.json";
}

std::optional<CloudAccount> LoadOrCreateCloudAccount(const std::filesystem::path& dataDir,
                                                     std::string& error) {
    const std::filesystem::path file = CloudAccountPath(dataDir);
    std::error_code code;
    if (std::filesystem::exists(file, code)) {
        if (std::optional<CloudAccount> account = ReadAccount(file)) {
            // Whoever made the file, from now on only the owner reads it.
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                code);
            return account;
        }
        std::filesystem::path aside = file;
        // The time in milliseconds gives files set aside at different times different names, so a
        // later one does not replace an earlier one.
        aside += ".bad-" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
        std::filesystem::rename(file, aside, code);
        LogError("cloud account " + file.string() + " is not readable; kept as " + aside.string() +
                 " and making a new account");
    }
    // Lower-case user names: they also name the player's database.
    CloudAccount account{RandomCloudText(32, true), RandomCloudText(48)};
    const Json json = {{"name", account.Name}, {"secret", account.Secret}};
    // An account that was not stored would be lost at the next start, so a failed write returns
    // nothing.
    if (!WriteFileAtomically(file, json.dump() + "\n", OwnerOnly, error)) {
        return std::nullopt;
    }
    return account;
}

}  // namespace lp
