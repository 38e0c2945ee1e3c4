/*
 * Signs the player in anonymously and keeps their record and a log of logins in the cloud
 * database. Login starts the sign-in; on success the player's record is read once, then either its
 * login time is updated or a new record is created, and a login row is added. All paths are built
 * from uid, which comes from the preferences at start and is replaced when the cloud reports a
 * user. Replies arrive through callbacks that check a weak pointer to lifetime before using the
 * object.
 */
#include "services/CloudRecord.h"

#include <chrono>

#include "data/Languages.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace lp {

int64_t RoundedTimeStamp(int64_t ms) {
    // Floor division, so times before 1970 round the same way.
    int64_t seconds = ms / 1000;
    // Division truncates toward zero, so a negative remainder is moved up: -1500 ms gives -1 and
    // -500, which become -2 and 500.
    int64_t rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    // Halves go to the even second: 1500 gives 2, 2500 also gives 2, and 2501 gives 3. The test is
    // against 0 because an odd negative number has remainder -1.
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) {
        ++seconds;
    }
    return seconds;
}

// Keeps each value's type, so integers stay integers in the database; a value that is none of the
// three types becomes null.
Json FieldsJson(const AnalyticsFields& fields) {
    Json json = Json::object();
    for (const auto& [name, value] : fields) {
        if (const auto* integer = std::get_if<int64_t>(&value)) {
            json[name] = *integer;
        } else if (const auto* real = std::get_if<double>(&value)) {
            json[name] = *real;
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            json[name] = *text;
        } else {
            json[name] = nullptr;
        }
    }
    return json;
}

// Taking the stored id lets SaveToDB write under the last known user before this run's sign-in has
// answered. UserIdChanged is not called for it.
CloudRecord::CloudRecord(CloudRecordServices value) : services(std::move(value)) {
    if (services.Prefs != nullptr) {
        uid = services.Prefs->GetString(UserIdKey, "");
    }
}

CloudRecord::~CloudRecord() = default;

std::string CloudRecord::Text(const std::function<std::string()>& source) const {
    return source ? source() : std::string();
}

// Notifies on each call, even when the id is unchanged. One login can come here from both
// AuthStateChanged and LoginSuccess, so the receiver must accept repeats.
void CloudRecord::SetUid(const std::string& id) {
    uid = id;
    if (services.UserIdChanged) {
        services.UserIdChanged(uid);
    }
}

void CloudRecord::Login() {
    if (!IsRunning()) {
        return;
    }
    // The lambdas hold a plain this pointer; the weak pointer tells them whether it may still be
    // used.
    std::weak_ptr<int> alive = lifetime;
    // Registered before the sign-in request, so that the listener is in place for the change it
    // causes.
    services.Cloud->SetAuthStateListener([this, alive](const std::optional<CloudUser>& user) {
        if (!alive.expired()) {
            AuthStateChanged(user);
        }
    });
    services.Cloud->SignInAnonymously([this, alive](const CloudSignInResult& result) {
        if (alive.expired()) {
            return;
        }
        if (!result.Ok) {
            LogError("cloud sign-in failed: " + result.Error);
            return;
        }
        LogInfo("cloud signed in: \"" + result.User.DisplayName + "\" " + result.User.UserId);
        LoginSuccess(result.User);
    });
}

std::optional<CloudUser> CloudRecord::GetUser() const {
    return services.Cloud != nullptr ? services.Cloud->CurrentUser() : std::nullopt;
}

void CloudRecord::AuthStateChanged(const std::optional<CloudUser>& user) {
    // A sign-out or an empty id leaves uid and the stored id alone, so later saves still go to the
    // last known user.
    if (!user || user->UserId.empty()) {
        return;
    }
    if (services.Prefs != nullptr) {
        services.Prefs->SetString(UserIdKey, user->UserId);
        services.Prefs->Flush();
    }
    SetUid(user->UserId);
}

void CloudRecord::LoginSuccess(const CloudUser& user) {
    if (!IsRunning()) {
        return;
    }
    std::weak_ptr<int> alive = lifetime;
    // Copied for the callback, because the user reference may be gone when the reply arrives.
    const std::string userId = user.UserId;
    services.Cloud->ReadOnce(
        std::string(UsersDb) + "/" + userId, [this, alive, userId](const CloudReadResult& read) {
            if (alive.expired()) {
                return;
            }
            // A failed read must stop here: treated as an empty record, it would replace an
            // existing player's data with the zeros of a new one.
            if (!read.Ok) {
                LogWarning("cloud player record not read: " + read.Error);
                return;
            }
            // Must come before the paths and the login record below, which both read uid.
            SetUid(userId);
            const int64_t time = GetCurTimeStamp();
            CloudService& cloud = *services.Cloud;
            const std::string record = std::string(UsersDb) + "/" + uid;
            if (!read.Value.is_null()) {
                cloud.Set(record + "/lastLoginTime", time);
                const auto token =
                    read.Value.is_object() ? read.Value.find("token") : read.Value.end();
                // A missing, null, non-string or empty token counts as none. Only then is the
                // token from the preferences written; one already in the cloud is not replaced.
                const bool hasToken = read.Value.is_object() && token != read.Value.end() &&
                                      token->is_string() && !token->get<std::string>().empty();
                const std::string stored =
                    services.Prefs != nullptr ? services.Prefs->GetString(TokenKey, "") : "";
                if (!hasToken && !stored.empty()) {
                    cloud.Set(record + "/token", stored);
                }
            } else {
                // No record exists yet, so the whole of it is written in one go.
                cloud.SetRawJson(record, MakePlayerRecord(time));
            }
            const AnalyticsFields login = MakeLoginRecord(time);
            const std::string key = cloud.NewChildKey(std::string(LoginsDb) + "/" + uid);
            // The row goes under the player's id and a fresh key, so earlier logins keep their own
            // rows. The same fields are sent to analytics below.
            cloud.Update(LoginsDb, {{uid + "/" + key, FieldsJson(login)}});
            if (services.Analytics != nullptr) {
                services.Analytics->LogEvent("login", login);
            }
        });
}

void CloudRecord::SavePlayerData(std::string_view key, int64_t value) {
    SaveToDB(UsersDb, key, value);
}

void CloudRecord::SaveToDB(std::string_view dbName, std::string_view key, Json value) {
    // Without a running service or a known user the value is dropped, not queued for later.
    if (!IsRunning() || uid.empty()) {
        return;
    }
    std::string path;
    // The extra 2 is for the two slashes in db/uid/key.
    path.reserve(dbName.size() + uid.size() + key.size() + 2);
    path.append(dbName).append("/").append(uid).append("/").append(key);
    services.Cloud->Set(path, std::move(value));
}

std::string CloudRecord::GetPlayerData(std::string_view key) const {
    return GetFromDB(UsersDb, key);
}

std::string CloudRecord::GetFromDB(std::string_view, std::string_view) const {
    return "";
}

int64_t CloudRecord::GetCurTimeStamp() const {
    // Seconds since the epoch from the UTC clock: subtracting local times across a daylight
    // saving change would be an hour off.
    const int64_t ms = services.NowMs ? services.NowMs()
                                      : std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
    return RoundedTimeStamp(ms);
}

std::string CloudRecord::GetAndroidID() const {
    const std::string id =
        services.Device != nullptr ? services.Device->SecureDeviceId() : std::string();
    // Covers both missing device services and an empty answer, so the login record has a non-empty
    // androidID.
    return id.empty() ? "unknown" : id;
}

AnalyticsFields CloudRecord::MakeLoginRecord(int64_t loginTime) const {
    const DeviceServices* device = services.Device;
    // Takes the query as a member pointer, so the null check sits in one place; without device
    // services each such field is an empty string.
    const auto ask = [device](std::string (DeviceServices::*query)() const) {
        return device != nullptr ? (device->*query)() : std::string();
    };
    const std::string language = ask(&DeviceServices::SystemLanguageName);
    const Country* country = services.CurrentCountry ? services.CurrentCountry() : nullptr;
    AnalyticsFields record;
    record.Set("appVersion", ask(&DeviceServices::AppVersion));
    record.Set("appID", ask(&DeviceServices::PackageId));
    record.Set("deviceName", ask(&DeviceServices::DeviceName));
    record.Set("deviceModel", ask(&DeviceServices::DeviceModel));
    record.Set("deviceType", ask(&DeviceServices::DeviceType));
    record.Set("deviceID", ask(&DeviceServices::DeviceId));
    record.Set("deviceOS", ask(&DeviceServices::OperatingSystem));
    record.Set("country", language);
    record.Set("deviceLanguage", language);
    record.Set("afid", Text(services.Afid));
    record.Set("uid", uid);
    record.Set("appPlatform", ask(&DeviceServices::Platform));
    record.Set("loginTime", loginTime);
    record.Set("androidID", GetAndroidID());
    // The braces make the value an int64_t, the integer type FieldsJson looks for. With no country
    // the id is 0 and both names are empty.
    record.Set("countryID", int64_t{country != nullptr ? country->ID : 0});
    record.Set("countryLocalName", country != nullptr ? country->LocalName : std::string());
    record.Set("countryEnglishName", country != nullptr ? country->EnglishName : std::string());
    return record;
}

// Both times start out equal; LoginSuccess later rewrites only lastLoginTime, so regTime keeps the
// first login.
std::string CloudRecord::MakePlayerRecord(int64_t time) const {
    Json record = Json::object();
    record["regTime"] = time;
    record["lastLoginTime"] = time;
    record["token"] = Text(services.PushToken);
    record["afid"] = Text(services.Afid);
    // These zeros are the reason this record may be written only when the read found nothing.
    for (const char* field : {"coin1001", "prop2001", "prop2002", "prop2003", "prop2004"}) {
        record[field] = 0;
    }
    return record.dump();
}

}  // namespace lp
