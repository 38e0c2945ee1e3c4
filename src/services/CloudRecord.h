#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/CloudMirror.h"
#include "platform/Analytics.h"
#include "platform/Cloud.h"

namespace lp {

class AnalyticsDispatch;
class DeviceServices;
class PreferenceStore;
struct Country;

// What the player's cloud record needs from the rest of the game. Empty functions give "".
struct CloudRecordServices {
    CloudService* Cloud = nullptr;  // null: no cloud suite this run
    PreferenceStore* Prefs = nullptr;
    DeviceServices* Device = nullptr;
    AnalyticsDispatch* Analytics = nullptr;
    std::function<const Country*()> CurrentCountry;  // the current game language
    std::function<std::string()> Afid;               // the attribution SDK's installation id
    std::function<std::string()> PushToken;          // this run's push token, "" until one came
    std::function<int64_t()> NowMs;                  // the wall clock, ms since 1970 UTC
    std::function<void(const std::string&)> UserIdChanged;  // the service object's uid follows
};

// The installation's anonymous sign-in and its record in the cloud database: "uc_users"/uid
// holds the player record and the mirrored saved values, "uc_logins"/uid one login record per
// start. Runs on the main thread: the cloud posts every completion there. Nothing is read back
// into the game.
class CloudRecord final : public CloudMirror {
public:
    static constexpr const char* UsersDb = "uc_users";
    static constexpr const char* LoginsDb = "uc_logins";
    static constexpr const char* UserIdKey = "Key_fbauth_id";
    static constexpr const char* TokenKey = "Key_fcm_token";

    explicit CloudRecord(CloudRecordServices services);
    ~CloudRecord() override;
    CloudRecord(const CloudRecord&) = delete;
    CloudRecord& operator=(const CloudRecord&) = delete;

    // The cloud suite passed its start check (Login and SaveToDB do nothing before).
    void SetRunning(bool running) { isRunning = running; }
    bool IsRunning() const { return isRunning && services.Cloud != nullptr; }

    // Anonymous sign-in, then the record update of LoginSuccess.
    void Login();
    std::optional<CloudUser> GetUser() const;
    // The sign-in state: a current user's id is stored under "Key_fbauth_id" and becomes uid.
    void AuthStateChanged(const std::optional<CloudUser>& user);
    // Reads the record once; then moves lastLoginTime (and fills a missing token) or creates the
    // record, appends a login record under a new child key and logs "login".
    void LoginSuccess(const CloudUser& user);

    void SavePlayerData(std::string_view key, int64_t value) override;
    // Sets dbName/uid/key to value, without waiting, once the cloud runs and uid is known.
    void SaveToDB(std::string_view dbName, std::string_view key, Json value);
    // Nothing is read back: always "".
    std::string GetPlayerData(std::string_view key) const;
    std::string GetFromDB(std::string_view dbName, std::string_view key) const;

    int64_t GetCurTimeStamp() const;
    std::string GetAndroidID() const;

    // The login record of this start, its entries in their order.
    AnalyticsFields MakeLoginRecord(int64_t loginTime) const;
    // The player record as created, as JSON text with its fields in order.
    std::string MakePlayerRecord(int64_t time) const;

    const std::string& Uid() const { return uid; }

private:
    std::string Text(const std::function<std::string()>& source) const;
    void SetUid(const std::string& id);

    CloudRecordServices services;
    bool isRunning = false;
    std::string uid;
    // Completions check it before touching the record.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

// Whole seconds of the time in milliseconds since 1970 UTC, the nearest, halves to even.
int64_t RoundedTimeStamp(int64_t ms);

// An event's fields as a JSON object, numbers as numbers.
Json FieldsJson(const AnalyticsFields& fields);

}  // namespace lp
