#pragma once

#include <cstdint>
#include <string_view>

namespace lp {

// The player's cloud record as the game state store sees it: right after it writes a coin
// balance, a booster count, the level number or the rated flag, it passes the same key (the
// full stored key) and the new value here. The cloud player record implements it later.
class CloudMirror {
public:
    virtual ~CloudMirror() = default;
    virtual void SavePlayerData(std::string_view key, int64_t value) = 0;
};

// Mirrors nothing (before the cloud services start, or without them).
class NoCloudMirror final : public CloudMirror {
public:
    void SavePlayerData(std::string_view, int64_t) override {}
};

}  // namespace lp
