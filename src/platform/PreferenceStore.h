#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lp {

// One stored value: an integer, a real or a string.
using PreferenceValue = std::variant<int64_t, double, std::string>;

// The persistent key-value store: one SQLite table of typed values in WAL mode.
//
// - Outside a Transaction every Set* is one committed statement; when it returns true the value
//   is on disk (synchronous=FULL syncs the journal on each commit), and a crash at any moment
//   leaves the old or the new value.
// - A Transaction groups writes into one commit: a crash or a failed write leaves all of them or
//   none of them on disk.
// - A commit that cannot reach the disk (disk full, file too large, I/O error) keeps its changes
//   in memory as unsaved: reads see them, HasUnsavedChanges() is true, and every later commit
//   (or RetryUnsaved) writes them first, in the same transaction. The file therefore always
//   holds the changes up to some commit, in order, never a later one without an earlier one.
// - Get* returns the default when the key is missing or holds a value of another type (an int key
//   read with GetString gives the default); Set* of another type replaces value and type.
// - Keys are compared exactly (bytes of the UTF-8 text).
// - Calls may come from any thread; they are serialised by one lock, which an open Transaction
//   holds for its whole life.
// - An open store holds the file's lock until it is destroyed: one store per file at a time.
class PreferenceStore {
    struct Token {};  // only Open constructs a store

public:
    // One logical change: every write made while it is open is committed together.
    //
    // Scopes nest: an inner scope's Commit joins its writes to the enclosing scope (a savepoint),
    // and only the outermost Commit writes to disk. A scope left without Commit (an early return,
    // an exception) rolls back its own writes, and only those. Commit returns false when the
    // writes did not reach the disk; they are then kept in memory as unsaved changes (see
    // above). Commit may be called once; the scope is closed afterwards.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        bool Commit();

    private:
        PreferenceStore& store;
        std::unique_lock<std::recursive_mutex> lock;
        bool isOpen = true;
    };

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

    // Each returns false (and logs the reason) when the value could not be written to disk; the
    // file then keeps its old value and the new one is held as an unsaved change. Inside a
    // Transaction the result says whether the write joined it. SetFloat refuses NaN, which the
    // database cannot hold (nothing is recorded).
    bool SetInt(std::string_view key, int64_t value);
    bool SetFloat(std::string_view key, double value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Moves the journal into the main database file (a WAL checkpoint). Writes are durable
    // without it; this keeps the journal short and the main file self-contained.
    bool Flush();

    // Every stored key with its value, in key order (unsaved changes included).
    std::map<std::string, PreferenceValue> AllEntries() const;

    // Whether some committed change has not reached the disk yet.
    bool HasUnsavedChanges() const;
    // Tries to write the unsaved changes now; true when none are left.
    bool RetryUnsaved();

    const std::filesystem::path& File() const { return file; }

private:
    struct Statements;
    struct ChangeLog;
    // A key's new value, or nullopt for a deleted key; an empty key with `isClear` is DeleteAll.
    struct Change {
        std::string_view Key;
        std::optional<PreferenceValue> Value;
        bool IsClear = false;
    };

    bool Record(const Change& change);
    bool WriteToFile(const Change& change);
    bool ExecuteStep(sqlite3_stmt* statement, std::string_view key, std::string_view what);
    bool Execute(const std::string& sql);
    void Begin();
    bool CommitScope();
    void RollbackScope();
    void BreakTransaction();
    // The value `key` has in unsaved or open changes: nullopt when they do not touch it, a null
    // inner value when they delete it.
    std::optional<std::optional<PreferenceValue>> Overlay(std::string_view key) const;
    std::optional<PreferenceValue> Lookup(std::string_view key) const;

    std::filesystem::path file;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
    // Changes of each open scope, outermost first; and the committed changes not yet on disk.
    std::vector<ChangeLog> scopes;
    std::unique_ptr<ChangeLog> unsaved;
    // The file's transaction was lost to a failed write: the open scopes go on in memory only.
    bool isBroken = false;
    mutable std::recursive_mutex mutex;
};

}  // namespace lp
