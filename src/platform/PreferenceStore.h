#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace lp {

// One stored value: an integer, a real or a string.
using PreferenceValue = std::variant<int64_t, double, std::string>;

// The persistent key-value store: one SQLite table of typed values in WAL mode.
//
// - Every Set* is one committed statement; when it returns the value is on disk (synchronous=FULL
//   syncs the journal on each commit), and a crash at any moment leaves the old or the new value.
// - Get* returns the default when the key is missing or holds a value of another type (an int key
//   read with GetString gives the default); Set* of another type replaces value and type.
// - Keys are compared exactly (bytes of the UTF-8 text).
// - Calls may come from any thread; they are serialised by one lock.
// - An open store holds the file's lock until it is destroyed: one store per file at a time.
class PreferenceStore {
    struct Token {};  // only Open constructs a store

public:
    // Opens (or creates) the store at `file`, creating its parent directory when missing.
    // Returns nullptr and sets `error` (naming the path) when the directory or file cannot be
    // opened, or when another store holds it. A file that is not a valid store is renamed to
    // "<name>.corrupt-YYYYMMDD-HHMMSS", a warning is logged and a fresh, empty store begins.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                                 std::string& error);

    PreferenceStore(Token, std::filesystem::path file, sqlite3* db);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
    double GetFloat(std::string_view key, double defaultValue = 0.0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each returns false (and logs the reason) when the value could not be written; the stored
    // value is then unchanged. SetFloat refuses NaN, which the database cannot hold.
    bool SetInt(std::string_view key, int64_t value);
    bool SetFloat(std::string_view key, double value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Moves the journal into the main database file (a WAL checkpoint). Writes are durable
    // without it; this keeps the journal short and the main file self-contained.
    bool Flush();

    // Every stored key with its value, in key order.
    std::map<std::string, PreferenceValue> AllEntries() const;

    const std::filesystem::path& File() const { return file; }

private:
    struct Statements;
    bool Write(sqlite3_stmt* statement, std::string_view key, std::string_view what);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
    mutable std::mutex mutex;
};

}  // namespace lp
