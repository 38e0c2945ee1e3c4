/*
 * Keeps typed key/value preferences in a one-table SQLite file and holds on to changes the file
 * refuses. Opening checks the file, sets a damaged one aside and prepares the statements that
 * later calls reuse. Setters and deletes build a Change for Record, which writes it at once or,
 * inside a Transaction, also logs it in the innermost scope. If SQLite fails, the logs stand in
 * for the file, and after a failed outermost commit they pass into the unsaved log, which the next
 * outermost transaction writes first. One mutex guards the calls and is held for a Transaction's
 * whole life.
 */
#include "platform/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/Log.h"

namespace lp {

namespace {

// Value types are SQLite's own storage classes of the `value` column (which has no affinity, so
// SQLite never converts what we bind).
constexpr const char* SchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets the statement and clears its bindings when the call leaves, whatever the path.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, the caller's view need not outlive the call.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text call comes first because it may convert the value, and the byte count then refers
    // to the converted form. Passing the size keeps any zero bytes inside the string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::string PathText(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Errors that mean the file's content is not a readable store (rather than the file being
// unreachable, locked or the disk full).
bool IsDamage(int code) {
    // The connection uses extended result codes, whose low byte is the primary code: 267 & 255 is
    // 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_MISMATCH;
}

// The open's failure in words a player can act on: the store held by another process, or a
// folder or file that cannot be written (SQLite's own words for these name neither).
std::string OpenFailure(const std::filesystem::path& file, int code, const std::string& message) {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return message +
               " (another process has it open: is a second copy running on the same data folder?)";
    }
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    // The folder matters even when the file itself is writable, because SQLite creates its journal
    // files beside it.
    if (::access(folder.c_str(), W_OK) != 0) {
        return message + " (the folder " + PathText(folder) + " is read-only)";
    }
    if (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) {
        return message + " (the file is read-only)";
    }
    return message;
}

// The db member is set only on full success; otherwise code and message say why.
struct OpenResult {
    DbHandle db;
    int code = SQLITE_OK;
    std::string message;
};

// Stops at the first failing statement. SQLite allocates the error text, so it is copied and then
// freed here.
bool Exec(sqlite3* db, const char* sql, int& code, std::string& message) {
    char* error = nullptr;
    code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Runs a one-row query and returns its first column as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (code != SQLITE_OK) {
        return code;
    }
    code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        text = ColumnText(statement.get(), 0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Opens the database, reads every row once (so that a damaged file is found now rather than at
// the first read), switches it to WAL and creates the table.
OpenResult OpenDatabase(const std::filesystem::path& file) {
    OpenResult result;
    sqlite3* raw = nullptr;
    // SQLite's own mutex is left out because the store's mutex already serialises its calls. A
    // failed open can still return a handle, so it is wrapped before the code is checked.
    result.code = sqlite3_open_v2(
        file.c_str(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    DbHandle db(raw);
    if (result.code != SQLITE_OK) {
        result.message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(result.code);
        return result;
    }
    // A process that is still ending may hold the lock for a moment.
    sqlite3_busy_timeout(db.get(), 1000);
    // Copies the message before the return, since db is closed on the way out. Closing also lets
    // go of the file, so Open can rename it and start afresh.
    auto failed = [&](int code) {
        result.code = code;
        result.message = sqlite3_errmsg(db.get());
        return std::move(result);
    };

    // The game is the only user of its store: holding the lock for the whole run spares every
    // call the file-lock system calls, keeps the WAL index in memory, and makes a second game
    // on the same data directory a clear error instead of two writers interleaving.
    if (!Exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", result.code, result.message)) {
        return result;
    }

    // Checks first, before anything is written, so that a damaged file is set aside untouched.
    // The check reads the header first: a file that is not a database fails here.
    std::string verdict;
    if (const int code = QueryText(db.get(), "PRAGMA quick_check", verdict); code != SQLITE_OK) {
        return failed(code);
    }
    if (verdict != "ok") {
        result.code = SQLITE_CORRUPT;
        result.message = "integrity check: " + verdict;
        return result;
    }
    std::string hasTable;
    if (const int code = QueryText(db.get(),
                                   "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                   "name = 'prefs'",
                                   hasTable);
        code != SQLITE_OK) {
        return failed(code);
    }
    if (!hasTable.empty()) {
        sqlite3_stmt* rawScan = nullptr;
        int code =
            sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs", -1, &rawScan, nullptr);
        StatementHandle scan(rawScan);
        if (code != SQLITE_OK) {
            return failed(code);
        }
        // The loop body is empty because stepping alone makes SQLite read each row; the code that
        // ends the loop tells a full pass from a failure.
        while ((code = sqlite3_step(scan.get())) == SQLITE_ROW) {
        }
        if (code != SQLITE_DONE) {
            return failed(code);
        }
    }

    // A header that forbids writing (a damaged version byte) would make every save fail: a
    // file we may write to that refuses a write (one rolled back at once: it rewrites the header
    // field it read) is damaged, not locked.
    std::string userVersion;
    if (const int code = QueryText(db.get(), "PRAGMA user_version", userVersion);
        code != SQLITE_OK) {
        return failed(code);
    }
    // Writes back the number just read, so a version of 0 is set to 0 again. The immediate begin
    // asks for the write lock at once rather than at the first write.
    const std::string probe = "BEGIN IMMEDIATE; PRAGMA user_version = " +
                              std::to_string(std::atoll(userVersion.c_str())) + ";";
    const bool writable = Exec(db.get(), probe.c_str(), result.code, result.message);
    // Autocommit is off while a transaction is open, so this undoes the probe whether or not its
    // second statement worked. Throwaway variables keep the probe's own error in result.
    if (!sqlite3_get_autocommit(db.get())) {
        int ignored = SQLITE_OK;
        std::string ignoredMessage;
        Exec(db.get(), "ROLLBACK", ignored, ignoredMessage);
    }
    if (!writable) {
        // A read-only error on a file whose permissions allow writing points to the header. The
        // code becomes SQLITE_CORRUPT so that IsDamage accepts it and Open sets the file aside; a
        // real permission problem keeps its code.
        if ((result.code & 0xff) == SQLITE_READONLY && ::access(file.c_str(), W_OK) == 0) {
            result.code = SQLITE_CORRUPT;
            result.message = "its header refuses writing (" + result.message + ")";
        }
        return result;
    }

    std::string mode;
    if (const int code = QueryText(db.get(), "PRAGMA journal_mode=WAL", mode); code != SQLITE_OK) {
        return failed(code);
    }
    if (mode != "wal") {
        LogWarning("preference store " + PathText(file) + ": journal mode is '" + mode +
                   "', not WAL");
    }
    if (!Exec(db.get(), "PRAGMA synchronous=FULL", result.code, result.message) ||
        !Exec(db.get(), SchemaSql, result.code, result.message)) {
        return result;
    }

    result.code = SQLITE_OK;
    result.db = std::move(db);
    return result;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the damaged file (and its journal, so the pair stays readable together) to a free
// "<name>.corrupt-<time>" name; drops the shared-memory index, which SQLite rebuilds.
bool SetAside(const std::filesystem::path& file, std::filesystem::path& movedTo,
              std::string& error) {
    const std::string base = file.string() + ".corrupt-" + TimeStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // A second damaged file within the same second would collide, so -1, then -2 and so on is
    // appended until the name is free.
    for (int n = 1; std::filesystem::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error =
            "cannot move damaged preference store " + PathText(file) + " aside: " + ec.message();
        return false;
    }
    const std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, ec)) {
        std::filesystem::rename(wal, target.string() + "-wal", ec);
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    movedTo = target;
    return true;
}

}  // namespace

struct PreferenceStore::Statements {
    StatementHandle get;
    StatementHandle set;
    StatementHandle has;
    StatementHandle remove;
    StatementHandle removeAll;
    StatementHandle all;
};

// The net effect of a run of changes, one entry per key: a value means stored, an empty optional
// means deleted. If IsClear is set, the clear comes before all of Values, so a clear followed by a
// = 1 means that only a remains.
struct PreferenceStore::ChangeLog {
    bool IsClear = false;  // every key stored before these changes is deleted
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> Values;

    bool Empty() const { return !IsClear && Values.empty(); }

    void Apply(const Change& change) {
        if (change.IsClear) {
            IsClear = true;
            Values.clear();
            return;
        }
        Values.insert_or_assign(std::string(change.Key), change.Value);
    }

    // Adds changes made after these.
    void Merge(ChangeLog&& later) {
        // A later clear wipes out everything here, so the later log replaces this one whole.
        // Otherwise its entries win key by key, and an IsClear already set here stays.
        if (later.IsClear) {
            *this = std::move(later);
            return;
        }
        for (auto& [key, value] : later.Values) {
            Values.insert_or_assign(key, std::move(value));
        }
    }

    // An empty outer optional means the log says nothing and the caller must look further; a
    // filled outer with an empty inner means the key is known to be deleted. After a clear and a =
    // 1, a gives 1 and b gives deleted.
    std::optional<std::optional<PreferenceValue>> Find(std::string_view key) const {
        if (const auto found = Values.find(key); found != Values.end()) {
            return found->second;
        }
        if (IsClear) {
            // The typed empty optional fills the outer one; a bare nullopt would read as no
            // information.
            return std::optional<PreferenceValue>();
        }
        return std::nullopt;
    }

    void ApplyTo(std::map<std::string, PreferenceValue>& entries) const {
        if (IsClear) {
            entries.clear();
        }
        for (const auto& [key, value] : Values) {
            if (value) {
                entries.insert_or_assign(key, *value);
            } else {
                entries.erase(key);
            }
        }
    }
};

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& file,
                                                       std::string& error) {
    error.clear();
    if (file.empty()) {
        error = "preference store path is empty";
        return nullptr;
    }
    std::error_code ec;
    const std::filesystem::path directory = file.parent_path();
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, ec);
        if (ec || !std::filesystem::is_directory(directory)) {
            error = "cannot open data directory " + PathText(directory) + ": " +
                    (ec ? ec.message() : "not a directory");
            return nullptr;
        }
    }
    if (std::filesystem::is_directory(file, ec)) {
        error = "cannot open preference store " + PathText(file) + ": it is a directory";
        return nullptr;
    }

    OpenResult opened = OpenDatabase(file);
    // Only damage leads to a fresh store. A locked or unreachable file stays where it is and is
    // reported. The retry happens once; a second failure is final.
    if (!opened.db && IsDamage(opened.code)) {
        std::filesystem::path movedTo;
        if (!SetAside(file, movedTo, error)) {
            return nullptr;
        }
        LogWarning("preference store " + PathText(file) + " is unreadable (" + opened.message +
                   "); kept as " + PathText(movedTo) + ", starting a fresh store");
        opened = OpenDatabase(file);
    }
    if (!opened.db) {
        error = "cannot open preference store " + PathText(file) + ": " +
                OpenFailure(file, opened.code, opened.message);
        return nullptr;
    }

    auto store = std::make_unique<PreferenceStore>(Token{}, file, opened.db.release());
    auto prepare = [&](const char* sql, StatementHandle& into) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(store->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            error =
                "cannot open preference store " + PathText(file) + ": " + sqlite3_errmsg(store->db);
            sqlite3_finalize(raw);
            return false;
        }
        into.reset(raw);
        return true;
    };
    Statements& s = *store->statements;
    // The insert turns into an update when the key exists, so one statement serves new and old
    // keys.
    if (!prepare("SELECT value FROM prefs WHERE key = ?1", s.get) ||
        !prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 s.set) ||
        !prepare("SELECT 1 FROM prefs WHERE key = ?1", s.has) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", s.remove) ||
        !prepare("DELETE FROM prefs", s.removeAll) ||
        !prepare("SELECT key, value FROM prefs ORDER BY key", s.all)) {
        return nullptr;
    }
    return store;
}

PreferenceStore::PreferenceStore(Token, std::filesystem::path file, sqlite3* db)
    : file(std::move(file)),
      db(db),
      statements(std::make_unique<Statements>()),
      unsaved(std::make_unique<ChangeLog>()) {}

// Makes no last attempt to write: changes still unsaved are lost here, so a caller who wants them
// must use RetryUnsaved beforehand.
PreferenceStore::~PreferenceStore() {
    if (!unsaved->Empty()) {
        LogError("preference store " + PathText(file) + ": closed with changes it could not save");
    }
    statements.reset();  // statements go before the connection
    sqlite3_close_v2(db);
}

// Holds the store's mutex until the object is gone, so other threads wait for the whole
// transaction. The lock is a member and outlives the destructor's body, which covers the rollback.
PreferenceStore::Transaction::Transaction(PreferenceStore& store)
    : store(store), lock(store.mutex) {
    store.Begin();
}

PreferenceStore::Transaction::~Transaction() {
    if (isOpen) {
        store.RollbackScope();
    }
}

bool PreferenceStore::Transaction::Commit() {
    if (!isOpen) {
        return false;
    }
    // Closed before the attempt, so the destructor does not roll back afterwards, even when the
    // commit fails; CommitScope has dealt with the scope by then.
    isOpen = false;
    return store.CommitScope();
}

bool PreferenceStore::Execute(const std::string& sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        LogError("preference store " + PathText(file) + ": " + sql +
                 " failed: " + (message ? message : sqlite3_errstr(code)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Gives up on the file's transaction but leaves the scopes open. From now on changes are only
// logged in them, reads consult those logs, and a failed outermost commit moves them to unsaved.
void PreferenceStore::BreakTransaction() {
    isBroken = true;
    // Some failures end the transaction by themselves; otherwise it is undone here.
    if (!sqlite3_get_autocommit(db)) {
        Execute("ROLLBACK");
    }
}

// The outermost scope is a real transaction and inner ones are savepoints named by depth, so the
// second is lp2 and the third lp3. The scope is pushed even if SQLite refuses, which keeps scopes
// matched with Transaction objects.
void PreferenceStore::Begin() {
    scopes.emplace_back();
    if (scopes.size() > 1) {
        if (!isBroken && !Execute("SAVEPOINT lp" + std::to_string(scopes.size()))) {
            BreakTransaction();
        }
        return;
    }
    isBroken = false;
    if (!Execute("BEGIN")) {
        BreakTransaction();
        return;
    }
    // Unsaved changes go first, so this commit carries them too.
    if (unsaved->IsClear && !WriteToFile({"*", std::nullopt, true})) {
        BreakTransaction();
        return;
    }
    // After the clear, because the logged values are newer than it. The unsaved log is not emptied
    // here; CommitScope does that once the commit has succeeded, so a failure in between loses
    // nothing.
    for (const auto& [key, value] : unsaved->Values) {
        if (!WriteToFile({key, value})) {
            BreakTransaction();
            return;
        }
    }
}

// Ends the innermost scope. For an inner one, true means only that its changes joined the
// enclosing transaction; they become permanent when the outermost commits.
bool PreferenceStore::CommitScope() {
    ChangeLog log = std::move(scopes.back());
    scopes.pop_back();
    if (!scopes.empty()) {
        // The scope is already popped, so its depth is size plus one: with one scope left, lp2 is
        // released.
        if (!isBroken && !Execute("RELEASE lp" + std::to_string(scopes.size() + 1))) {
            BreakTransaction();
        }
        // Merged even when broken, so the outer scope's log still holds these changes if they
        // later have to be kept in memory.
        scopes.back().Merge(std::move(log));
        return !isBroken;
    }
    if (!isBroken && !Execute("COMMIT")) {
        BreakTransaction();
    }
    if (!isBroken) {
        *unsaved = ChangeLog();
        return true;
    }
    // No transaction is left, so the next one may start afresh. The log is newer than unsaved and
    // therefore wins where both hold a key.
    isBroken = false;
    unsaved->Merge(std::move(log));
    LogError("preference store " + PathText(file) +
             ": changes could not be saved; they are kept in memory and retried");
    return false;
}

void PreferenceStore::RollbackScope() {
    scopes.pop_back();
    if (!scopes.empty()) {
        const std::string name = "lp" + std::to_string(scopes.size() + 1);
        // ROLLBACK TO undoes the work but keeps the savepoint open, so RELEASE has to follow to
        // remove it.
        if (!isBroken && !(Execute("ROLLBACK TO " + name) && Execute("RELEASE " + name))) {
            BreakTransaction();
        }
        return;
    }
    if (!isBroken && !sqlite3_get_autocommit(db)) {
        Execute("ROLLBACK");
    }
    isBroken = false;
}

std::optional<std::optional<PreferenceValue>> PreferenceStore::Overlay(std::string_view key) const {
    // While the file's transaction is intact it holds the open scopes' writes itself.
    if (isBroken) {
        for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
            if (auto found = scope->Find(key)) {
                return found;
            }
        }
    }
    return unsaved->Find(key);
}

std::optional<PreferenceValue> PreferenceStore::Lookup(std::string_view key) const {
    // A filled answer ends the lookup even when it says deleted; falling through to the file could
    // bring back the old value.
    if (auto overlaid = Overlay(key)) {
        return *overlaid;
    }
    sqlite3_stmt* statement = statements->get.get();
    StatementUse use(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_ROW) {
        return std::nullopt;
    }
    // The result is copied out before the guard resets the statement, which would invalidate the
    // column's text.
    switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(statement, 0);
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, 0);
        case SQLITE_TEXT:
            return ColumnText(statement, 0);
        default:
            return std::nullopt;  // never written by us
    }
}

// The type must match exactly: a key stored by SetFloat or SetString gives the default here, with
// no conversion.
int64_t PreferenceStore::GetInt(std::string_view key, int64_t defaultValue) const {
    std::lock_guard lock(mutex);
    const auto value = Lookup(key);
    const auto* number = value ? std::get_if<int64_t>(&*value) : nullptr;
    return number ? *number : defaultValue;
}

double PreferenceStore::GetFloat(std::string_view key, double defaultValue) const {
    std::lock_guard lock(mutex);
    const auto value = Lookup(key);
    const auto* number = value ? std::get_if<double>(&*value) : nullptr;
    return number ? *number : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex);
    auto value = Lookup(key);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::move(*text) : std::string(defaultValue);
}

bool PreferenceStore::ExecuteStep(sqlite3_stmt* statement, std::string_view key,
                                  std::string_view what) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) {
        LogError("preference store " + PathText(file) + ": cannot " + std::string(what) + " '" +
                 std::string(key) + "': " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool PreferenceStore::WriteToFile(const Change& change) {
    // Tested first because a clear also has no value and would otherwise be taken for deleting the
    // single key *.
    if (change.IsClear) {
        sqlite3_stmt* statement = statements->removeAll.get();
        StatementUse use(statement);
        return ExecuteStep(statement, "*", "delete");
    }
    if (!change.Value) {
        sqlite3_stmt* statement = statements->remove.get();
        StatementUse use(statement);
        BindText(statement, 1, change.Key);
        return ExecuteStep(statement, change.Key, "delete");
    }
    sqlite3_stmt* statement = statements->set.get();
    StatementUse use(statement);
    BindText(statement, 1, change.Key);
    // Binding by the value's own type keeps its storage class, so 2.0 stays a float and is read
    // back by GetFloat, not GetInt.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int64_t>) {
                sqlite3_bind_int64(statement, 2, value);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_double(statement, 2, value);
            } else {
                BindText(statement, 2, value);
            }
        },
        *change.Value);
    return ExecuteStep(statement, change.Key, "store");
}

// True means the change was written to the file or to its open transaction; false means it is kept
// in a log instead.
bool PreferenceStore::Record(const Change& change) {
    std::lock_guard lock(mutex);
    if (scopes.empty()) {
        if (unsaved->Empty()) {
            if (WriteToFile(change)) {
                return true;
            }
            unsaved->Apply(change);
            LogError("preference store " + PathText(file) +
                     ": the change is kept in memory and retried");
            return false;
        }
        // Older unsaved changes must be written before this one. Begin does that, then the nested
        // call finds a scope open and takes the path below. It locks the mutex again, so the mutex
        // has to be recursive.
        Transaction transaction(*this);
        Record(change);
        return transaction.Commit();
    }
    // Logged before the write, so the change is already kept when the write fails or the
    // transaction is broken.
    scopes.back().Apply(change);
    if (isBroken) {
        return false;
    }
    if (!WriteToFile(change)) {
        BreakTransaction();
        return false;
    }
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int64_t value) {
    return Record({key, PreferenceValue(value)});
}

bool PreferenceStore::SetFloat(std::string_view key, double value) {
    // SQLite stores a bound NaN as NULL, which Lookup would report as a missing key.
    if (std::isnan(value)) {
        LogError("preference store " + PathText(file) + ": cannot store NaN under '" +
                 std::string(key) + "'");
        return false;
    }
    return Record({key, PreferenceValue(value)});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Record({key, PreferenceValue(std::string(value))});
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return Lookup(key).has_value();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    return Record({key, std::nullopt});
}

bool PreferenceStore::DeleteAll() {
    // The star is only a label for messages; the flag makes it a clear, so DeleteKey can still
    // remove a key named *.
    return Record({"*", std::nullopt, true});
}

bool PreferenceStore::HasUnsavedChanges() const {
    std::lock_guard lock(mutex);
    return !unsaved->Empty();
}

bool PreferenceStore::RetryUnsaved() {
    std::lock_guard lock(mutex);
    if (unsaved->Empty()) {
        return true;
    }
    if (!scopes.empty()) {
        return false;  // the enclosing transaction's commit carries them
    }
    // An empty transaction is enough: Begin writes the unsaved changes and Commit saves them. If
    // it fails, they stay in unsaved.
    Transaction transaction(*this);
    return transaction.Commit();
}

bool PreferenceStore::Flush() {
    std::lock_guard lock(mutex);
    if (!scopes.empty() || !unsaved->Empty()) {
        return true;  // the journal is copied over after the commit
    }
    // Copies committed data from the write-ahead log into the main file and cuts the log to zero
    // length. The log already holds the commits, so a failure is only a warning.
    const int code =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) {
        LogWarning("preference store " + PathText(file) +
                   ": checkpoint incomplete: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

std::map<std::string, PreferenceValue> PreferenceStore::AllEntries() const {
    std::lock_guard lock(mutex);
    std::map<std::string, PreferenceValue> entries;
    sqlite3_stmt* statement = statements->all.get();
    StatementUse use(statement);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key = ColumnText(statement, 0);
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                entries.emplace(std::move(key), sqlite3_column_int64(statement, 1));
                break;
            case SQLITE_FLOAT:
                entries.emplace(std::move(key), sqlite3_column_double(statement, 1));
                break;
            case SQLITE_TEXT:
                entries.emplace(std::move(key), ColumnText(statement, 1));
                break;
            default:
                break;  // never written by us
        }
    }
    if (code != SQLITE_DONE) {
        LogError("preference store " + PathText(file) +
                 ": cannot list keys: " + sqlite3_errmsg(db));
    }
    unsaved->ApplyTo(entries);
    // With the transaction undone, the file lacks the scopes' changes. They are applied from the
    // outermost inwards so that the innermost wins, the same outcome as Overlay's search from the
    // inside.
    if (isBroken) {
        for (const ChangeLog& scope : scopes) {
            scope.ApplyTo(entries);
        }
    }
    return entries;
}

}  // namespace lp
