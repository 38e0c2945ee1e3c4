#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lp {

// The installation's anonymous account on a database server: a random user name and secret made
// on the first start. The secret is kept only in its own file, <data>/cloud-account.json, which
// only the owner may read (mode 0600), and is never logged.
struct CloudAccount {
    std::string Name;
    std::string Secret;
};

// Reads the account, or makes and saves a new one when there is none. A file that cannot be
// read as an account is kept aside as cloud-account.json.bad-<n> and a new account is made.
// Empty, with the reason in `error` (never the secret), when the account cannot be kept.
std::optional<CloudAccount> LoadOrCreateCloudAccount(const std::filesystem::path& dataDir,
                                                     std::string& error);

std::filesystem::path CloudAccountPath(const std::filesystem::path& dataDir);

}  // namespace lp
